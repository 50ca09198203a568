// Sounds decoded as they play, through SDL's disk audio driver: what the
// device played against the same file decoded whole, seeks, loops, files
// cut or replaced while playing, and the start of a long file.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine_fixture.h"
#include "wait_until.h"

using namespace plexa_test;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;

bool run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Interleaved stereo 16-bit frames of a whole file, decoded at once.
std::vector<int16_t> decode_whole(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  std::vector<int16_t> samples(size_t(info.frames) * info.channels + 4096 * info.channels);
  sf_count_t total = 0, n;
  while ((n = sf_readf_short(file, samples.data() + total * info.channels, 4096)) > 0) total += n;
  sf_close(file);
  samples.resize(size_t(total) * info.channels);
  return samples;
}

using StreamedSound = DiskAudioEngine;

// Where `count` frames of `want` from frame `from` on appear in `got` (both
// interleaved stereo); got.size() if nowhere.
size_t find_frames(const std::vector<int16_t>& got, size_t got_from,
                   const std::vector<int16_t>& want, size_t from, size_t count) {
  for (size_t i = got_from; (i + count) * 2 <= got.size(); ++i) {
    size_t k = 0;
    while (k < count * 2 && got[i * 2 + k] == want[from * 2 + k]) ++k;
    if (k == count * 2) return i;
  }
  return got.size();
}

// How many frames from `at` in `got` follow `want` from `from` on.
size_t matching_run(const std::vector<int16_t>& got, size_t at, const std::vector<int16_t>& want,
                    size_t from) {
  size_t n = 0;
  while ((at + n) * 2 + 1 < got.size() && (from + n) * 2 + 1 < want.size() &&
         got[(at + n) * 2] == want[(from + n) * 2] &&
         got[(at + n) * 2 + 1] == want[(from + n) * 2 + 1])
    ++n;
  return n;
}

struct Format {
  const char* name;
  const char* make;  // from the stereo WAV %s to the file %d
};

// Two seconds: a sweep on the left, a tone on the right, from sox. FLAC must
// give the WAV's samples, and every kind the frames of the file decoded whole
// (by the same decoder: the lossy ones too, exactly), from the start and from
// a seek on to the end. Each file holds exactly the frames encoded.
TEST_F(StreamedSound, PlaysTheSamplesOfTheWholeDecodeFromTheStartAndAfterASeek) {
  const std::string wav = temp_path("source.wav");
  ASSERT_TRUE(
      run("sox -n -r 44100 -b 16 -c 2 '" + wav + "' synth 2 sine 200-2000 sine 440 vol 0.5"));
  const std::vector<int16_t> original = decode_whole(wav);
  ASSERT_EQ(original.size(), size_t(2 * kRate) * 2);
  const Format formats[] = {
      {"wav", "cp '%s' '%d'"},
      {"flac", "sox '%s' '%d'"},
      {"ogg", "sox '%s' -C 5 '%d'"},
      {"mp3", "ffmpeg -loglevel error -y -i '%s' -b:a 192k '%d'"},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    if (f.name != std::string("wav")) {
      // Each case on a fresh device, so the capture holds it alone.
      TearDown();
      SetUp();
    }
    const std::string file = temp_path(std::string("sound.") + f.name);
    std::string command = f.make;
    command.replace(command.find("%s"), 2, wav);
    command.replace(command.find("%d"), 2, file);
    if (!run(command)) {
      ADD_FAILURE() << "could not make the file: " << command;
      continue;
    }
    const std::vector<int16_t> whole = decode_whole(file);
    const bool lossless = f.name == std::string("wav") || f.name == std::string("flac");
    if (lossless) {
      EXPECT_EQ(whole, original);
    }
    EXPECT_EQ(whole.size(), original.size()) << "the file holds exactly the frames encoded";

    const EffectHandle effect = Effect_Load_e(e, file.c_str());
    ASSERT_NE(effect, 0u);
    const ChannelHandle channel = Effect_Play_e(e, effect);
    ASSERT_NE(channel, 0u);
    EXPECT_FLOAT_EQ(Channel_GetLength_e(e, channel), float(double(whole.size() / 2) / kRate));
    EXPECT_TRUE(wait_for_position(channel, 0.3f));
    Channel_SetPos_e(e, channel, 1.25f);
    EXPECT_FLOAT_EQ(Channel_GetPos_e(e, channel), 1.25f);
    EXPECT_TRUE(wait_for_end(channel));
    EXPECT_FLOAT_EQ(Channel_GetPos_e(e, channel), Channel_GetLength_e(e, channel));
    const std::vector<int16_t> got = played_stereo();

    // From the first frame, exactly, up to about where the seek came.
    const size_t start = find_frames(got, 0, whole, 0, 2048);
    ASSERT_LT(start, got.size());
    const size_t before = matching_run(got, start, whole, 0);
    EXPECT_GE(before, size_t(kRate * 0.3));
    EXPECT_LT(before, size_t(kRate * 1.25));
    // After the seek, from frame 1.25 s on to the last one, then silence.
    const size_t seek_frame = size_t(1.25 * kRate);
    const size_t resumed = find_frames(got, start + before, whole, seek_frame, 64);
    ASSERT_LT(resumed, got.size());
    const size_t rest = whole.size() / 2 - seek_frame;
    EXPECT_EQ(matching_run(got, resumed, whole, seek_frame), rest);
    for (size_t i = (resumed + rest) * 2; i < got.size(); ++i)
      ASSERT_EQ(got[i], 0) << "after the end, at " << i;
  }
}

// The frames of each lap follow the last of the one before without a gap.
TEST_F(StreamedSound, ALoopGoesOnFromTheFirstFrameAfterTheLast) {
  constexpr uint32_t kFrames = 2205;  // 50 ms
  const auto ramp = [](uint32_t i) { return int16_t(1 + i % kFrames); };
  const auto wav = wav_bytes(double(kFrames) / kRate, kRate, ramp);
  const EffectHandle effect = Effect_Load_c_e(e, wav.data(), int32_t(wav.size()));
  const ChannelHandle channel = Effect_PlayEx_e(e, effect, 100, 0, 1.0f, 1);
  std::this_thread::sleep_for(600ms);
  EXPECT_NE(Channel_IsPlaying_e(e, channel), 0);
  const std::vector<int16_t> got = played_stereo();
  size_t start = 0;
  while (start * 2 < got.size() && got[start * 2] != 1) ++start;
  ASSERT_LT((start + 5 * kFrames) * 2, got.size());
  for (uint32_t i = 0; i < 5 * kFrames; ++i)
    ASSERT_EQ(got[(start + i) * 2], ramp(i)) << "frame " << i;
}

// Rates other than the device's are converted; the length is in the device's frames.
TEST_F(StreamedSound, OtherRatesAndMonoPlayToTheirLength) {
  struct Case {
    int rate, channels;
  };
  for (const Case c : {Case{48000, 2}, Case{22050, 1}, Case{44100, 1}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    const std::string file = temp_path("rate.flac");
    ASSERT_TRUE(run("sox -n -r " + std::to_string(c.rate) + " -b 16 -c " +
                    std::to_string(c.channels) + " '" + file + "' synth 0.5 sine 440 vol 0.5"));
    const EffectHandle effect = Effect_Load_e(e, file.c_str());
    ASSERT_NE(effect, 0u);
    const ChannelHandle channel = Effect_Play_e(e, effect);
    EXPECT_NEAR(Channel_GetLength_e(e, channel), 0.5f, 1.0f / kRate);
    EXPECT_TRUE(wait_for_end(channel));
    EXPECT_FLOAT_EQ(Channel_GetPos_e(e, channel), Channel_GetLength_e(e, channel));
  }
  const std::vector<int16_t> got = played_stereo();
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](int16_t s) { return std::abs(s) > 8000; }));
}

// A file cut while it plays ends its channel where its samples stop, at any
// pitch; one deleted, or replaced by another of its name, plays on to its end
// as loaded.
TEST_F(StreamedSound, AFileCutDeletedOrReplacedWhilePlaying) {
  const auto ramp = [](uint32_t i) { return int16_t(1 + i % 30000); };
  const auto wav = wav_bytes(4, kRate, ramp);
  enum Change { Cut, CutPitched, Deleted, Replaced, Overwritten };
  for (const Change change : {Cut, CutPitched, Deleted, Replaced, Overwritten}) {
    SCOPED_TRACE(int(change));
    const std::string file = temp_path("changing.wav");
    write_file(file, wav);
    const EffectHandle effect = Effect_Load_e(e, file.c_str());
    ASSERT_NE(effect, 0u);
    const ChannelHandle channel = change == CutPitched ? Effect_PlayEx_e(e, effect, 100, 0, 0.8f, 0)
                                                       : Effect_Play_e(e, effect);
    ASSERT_TRUE(wait_for_position(channel, 0.1f));
    switch (change) {
      case Cut:
      case CutPitched:
        ASSERT_EQ(truncate(file.c_str(), 44 + 4 * kRate), 0);
        break;  // after 1 s
      case Deleted:
        ASSERT_EQ(unlink(file.c_str()), 0);
        break;
      case Replaced: {
        const std::string other = temp_path("other.wav");
        write_file(other, wav_bytes(0.2, 440));
        ASSERT_EQ(rename(other.c_str(), file.c_str()), 0);
        break;
      }
      case Overwritten: {
        std::vector<uint8_t> garbage(wav.size());
        for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
        write_file(file, garbage);
        break;
      }
    }
    // Past what was decoded ahead, so that what follows is read after the change.
    const bool cut = change == Cut || change == CutPitched;
    if (!cut) Channel_SetPos_e(e, channel, 3.0f);
    EXPECT_TRUE(wait_for_end(channel));
    const float length = Channel_GetLength_e(e, channel), position = Channel_GetPos_e(e, channel);
    if (cut) {
      EXPECT_FLOAT_EQ(position, 1.0f);
    } else if (change != Overwritten) {
      EXPECT_FLOAT_EQ(position, length);
    }
    Effect_Free_e(e, effect);
    unlink(file.c_str());
  }
  // A compressed one cut mid-frame: its decoder stops where the bytes do.
  const std::string mp3 = temp_path("changing.mp3");
  ASSERT_TRUE(
      run("ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=4 -b:a 128k '" + mp3 +
          "'"));
  const EffectHandle effect = Effect_Load_e(e, mp3.c_str());
  ASSERT_NE(effect, 0u);
  const ChannelHandle channel = Effect_Play_e(e, effect);
  ASSERT_TRUE(wait_for_position(channel, 0.1f));
  ASSERT_EQ(truncate(mp3.c_str(), 16000 * 2 + 333), 0);  // about 2 s at 16 kB/s
  EXPECT_TRUE(wait_for_end(channel));
  EXPECT_GT(Channel_GetPos_e(e, channel), 1.5f);
  EXPECT_LT(Channel_GetPos_e(e, channel), 2.5f);
}

// An Ogg overwritten in place by one of other channels or rate is not read
// into buffers made for the first: the channel ends where it next seeks.
TEST_F(StreamedSound, AnOggOverwrittenWithAnotherLayoutEndsAtTheNextSeek) {
  struct Case {
    const char* layout;  // sox's rate and channels of the new file
  };
  const std::string ogg = temp_path("changing.ogg"), other = temp_path("other.ogg");
  for (const Case c : {Case{"-r 44100 -c 6"}, Case{"-r 22050 -c 2"}}) {
    SCOPED_TRACE(c.layout);
    // The new one shorter: it is read only as far as the first one's size.
    ASSERT_TRUE(run("sox -n -r 44100 -c 2 '" + ogg + "' synth 8 sine 440 vol 0.5"));
    ASSERT_TRUE(
        run(std::string("sox -n ") + c.layout + " '" + other + "' synth 2 sine 300 vol 0.5"));
    const EffectHandle effect = Effect_Load_e(e, ogg.c_str());
    ASSERT_NE(effect, 0u);
    const ChannelHandle channel = Effect_Play_e(e, effect);
    ASSERT_TRUE(wait_for_position(channel, 0.1f));
    write_file(ogg, read_file(other));  // same file, truncated and written again
    Channel_SetPos_e(e, channel, 0.5f);
    EXPECT_TRUE(wait_for_end(channel));
    EXPECT_FLOAT_EQ(Channel_GetPos_e(e, channel), 0.5f);
    Effect_Free_e(e, effect);
  }
}

// A channel that ran out gives its stream up; put back and resumed, it plays
// on to its end again, well past the frames decoded before Resume returns.
TEST_F(StreamedSound, AnEndedChannelResumedPlaysToItsEndAgain) {
  const std::string file = temp_path("again.wav");
  write_file(file, wav_bytes(1.5, 440));
  const EffectHandle effect = Effect_Load_e(e, file.c_str());
  ASSERT_NE(effect, 0u);
  const ChannelHandle channel = Effect_Play_e(e, effect);
  ASSERT_TRUE(wait_for_end(channel));
  Channel_SetPos_e(e, channel, 0.25f);
  std::this_thread::sleep_for(300ms);  // for the decoder thread to let it go
  Channel_Resume_e(e, channel);
  EXPECT_NE(Channel_IsPlaying_e(e, channel), 0);
  EXPECT_TRUE(wait_for_end(channel));
  EXPECT_FLOAT_EQ(Channel_GetPos_e(e, channel), Channel_GetLength_e(e, channel));
}

// The load and the first frames cost the same for a long file as for a short one.
TEST_F(StreamedSound, AThirtyMinuteFileStartsAsFastAsAThirtySecondOne) {
  const std::string shorter = temp_path("short.mp3"), longer = temp_path("long.mp3");
  for (const auto& [path, seconds] : {std::pair{shorter, 30}, std::pair{longer, 1800}})
    ASSERT_TRUE(run("ffmpeg -loglevel error -y -f lavfi -i anullsrc=r=44100:cl=mono -t " +
                    std::to_string(seconds) + " -b:a 32k '" + path + "'"));
  const auto start_time = [&](const std::string& path) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      const EffectHandle effect = Effect_Load_e(e, path.c_str());
      const ChannelHandle channel = Effect_Play_e(e, effect);
      const double took =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      EXPECT_NE(channel, 0u);
      Effect_Free_e(e, effect);
      best = std::min(best, took);
    }
    return best;
  };
  const double short_start = start_time(shorter), long_start = start_time(longer);
  EXPECT_LT(long_start, 5 * short_start + 0.005)
      << "30 s: " << short_start << " s, 30 min: " << long_start << " s";
}

}  // namespace
