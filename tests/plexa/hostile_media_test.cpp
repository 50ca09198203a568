// Headers that ask for gigabytes of pixels or hours of sound: refused before
// anything is decoded, so each loads as 0 without a large allocation. Files
// of usual sizes in the same formats still load.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine_fixture.h"
#include "hostile_media.h"
#include "peak_memory.h"

using namespace plexa_test;

namespace {

using test_support::peak_mib;
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

constexpr long kMostMib = 200;  // what one refused file may cost, with room to spare

class HostileMedia : public OffscreenEngine {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    start(16, 16, true);
  }
};

TEST_F(HostileMedia, PicturesTooLargeLoadAsZeroWithoutTheirPixels) {
  for (const auto& [name, bytes] : hostile_media::images()) {
    reset_peak();
    const long before = peak_mib();
    EXPECT_EQ(Texture_Load_c_e(e, bytes.data(), int32_t(bytes.size()), 0), 0u) << name;
    EXPECT_LT(peak_mib() - before, kMostMib) << name;
    const std::string path = temp_path("hostile.img");
    write_file(path, bytes);
    EXPECT_EQ(Texture_Load_e(e, path.c_str(), 0), 0u) << name;
  }
}

TEST_F(HostileMedia, SoundsTooLongOrTooSlowLoadAsZeroWithoutRenderingThem) {
  for (const auto& [name, bytes] : hostile_media::sounds()) {
    reset_peak();
    const long before = peak_mib();
    EXPECT_EQ(Effect_Load_c_e(e, bytes.data(), int32_t(bytes.size())), 0u) << name;
    EXPECT_LT(peak_mib() - before, kMostMib) << name;
    const std::string path = temp_path("hostile.snd");
    write_file(path, bytes);
    EXPECT_EQ(Effect_Load_e(e, path.c_str()), 0u) << name;
    EXPECT_EQ(Music_Load_e(e, path.c_str()), 0u) << name;
  }
}

// A long sound whose header tells its length is decoded as it plays: it loads
// at once, in little memory, at its full length.
TEST_F(HostileMedia, ALongSoundThatTellsItsLengthLoadsWithoutDecodingIt) {
  const std::vector<uint8_t> flac = hostile_media::flac_silence(4200, uint64_t(4200) * 65535);
  reset_peak();
  const long before = peak_mib();
  const EffectHandle effect = Effect_Load_c_e(e, flac.data(), int32_t(flac.size()));
  ASSERT_NE(effect, 0u);
  EXPECT_LT(peak_mib() - before, kMostMib);
  EXPECT_NEAR(Channel_GetLength_e(e, Effect_Play_e(e, effect)), 4200 * 65535 / 44100.0, 0.01);
}

// A FLAC whose header does not tell its length is measured by its last
// frame: one too long to decode whole is refused without rendering it.
TEST_F(HostileMedia, AFlacThatDoesNotTellItsLengthIsMeasuredByItsLastFrame) {
  const std::vector<uint8_t> flac = hostile_media::flac_silence(4200, 0);
  ASSERT_LT(flac.size(), 100000u);
  reset_peak();
  const long before = peak_mib();
  EXPECT_EQ(Effect_Load_c_e(e, flac.data(), int32_t(flac.size())), 0u);
  EXPECT_LT(peak_mib() - before, kMostMib);
  // A short one of the same kind loads, at its length.
  const std::vector<uint8_t> shorter = hostile_media::flac_silence(40, 0);
  const EffectHandle effect = Effect_Load_c_e(e, shorter.data(), int32_t(shorter.size()));
  ASSERT_NE(effect, 0u);
  EXPECT_NEAR(Channel_GetLength_e(e, Effect_Play_e(e, effect)), 40 * 65535 / 44100.0, 0.01);
}

TEST_F(HostileMedia, SvgsThatStateTheirSizeLoadAtIt) {
  struct Case {
    const char* svg;
    int width, height;
  };
  const Case cases[] = {
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><rect width=\"40\" "
       "height=\"30\" fill=\"red\"/></svg>",
       40, 30},
      {"<?xml version=\"1.0\"?>\n<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 12'>"
       "<circle cx='6' cy='6' r='5'/></svg>",
       24, 12},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"0.5in\" "
       "viewBox=\"0,0,10,5\">"
       "<rect width=\"10\" height=\"5\"/></svg>",
       96, 48},
  };
  for (const Case& c : cases) {
    const std::string svg = c.svg;
    const TextureHandle t = Texture_Load_c_e(e, svg.data(), int32_t(svg.size()), 0);
    ASSERT_NE(t, 0u) << svg;
    EXPECT_EQ(Texture_GetWidth_e(e, t), c.width) << svg;
    EXPECT_EQ(Texture_GetHeight_e(e, t), c.height) << svg;
  }
}

// The same formats as the hostile sounds, at sizes a recording has.
TEST_F(HostileMedia, UsualSoundsOfTheseFormatsStillLoad) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> corpus = {
      {"wav", wav_bytes(0.5, 440, 8000)}};
  for (const char* kind : {"aiff", "voc"}) {
    const std::string path = temp_path(std::string("tone.") + kind);
    const std::string command =
        "sox -n -r 11025 -c 1 -b 8 '" + path + "' synth 0.5 sine 440 2>/dev/null";
    if (std::system(command.c_str()) == 0) corpus.push_back({kind, read_file(path)});
  }
  for (const auto& [kind, bytes] : corpus) {
    const EffectHandle effect = Effect_Load_c_e(e, bytes.data(), int32_t(bytes.size()));
    ASSERT_NE(effect, 0u) << kind;
    const ChannelHandle channel = Effect_Play_e(e, effect);
    EXPECT_NEAR(Channel_GetLength_e(e, channel), 0.5, 0.01) << kind;
    Channel_Stop_e(e, channel);
  }
  // A note of one second; the synthesizer may add its release.
  const std::vector<uint8_t> midi = hostile_media::midi_note(960);
  const EffectHandle effect = Effect_Load_c_e(e, midi.data(), int32_t(midi.size()));
  ASSERT_NE(effect, 0u) << "midi";
  const ChannelHandle channel = Effect_Play_e(e, effect);
  EXPECT_GE(Channel_GetLength_e(e, channel), 0.99f);
  EXPECT_LT(Channel_GetLength_e(e, channel), 10.0f);
  Channel_Stop_e(e, channel);
}

}  // namespace
