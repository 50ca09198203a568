// The engine's sound header checks and its decode cap, compiled in: what each
// kind's reader lets through, and what a decode may hold.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "hostile_media.h"
#include "hostile_sounds.h"
#include "media_limits.h"

using plexa::SoundDecodeCap;

namespace {

constexpr int kRate = 44100;
using Bytes = std::vector<uint8_t>;

// Blocks the SDL libraries hold, counted under the cap's functions (which
// pass everything on to these). Installed before any test runs.
std::atomic<long> sdl_blocks{0};
void* SDLCALL counting_malloc(size_t size) {
  void* block = std::malloc(size);
  if (block) ++sdl_blocks;
  return block;
}
void* SDLCALL counting_calloc(size_t number, size_t size) {
  void* block = std::calloc(number, size);
  if (block) ++sdl_blocks;
  return block;
}
void* SDLCALL counting_realloc(void* block, size_t size) {
  void* moved = std::realloc(block, size);
  if (!block && moved) ++sdl_blocks;
  return moved;
}
void SDLCALL counting_free(void* block) {
  if (block) --sdl_blocks;
  std::free(block);
}
class CountSdlBlocks : public ::testing::Environment {
  void SetUp() override {
    SDL_SetMemoryFunctions(counting_malloc, counting_calloc, counting_realloc, counting_free);
  }
};
const auto* const count_sdl_blocks = ::testing::AddGlobalTestEnvironment(new CountSdlBlocks);

struct Case {
  std::string name;
  Bytes bytes;
  bool header_allowed;
  bool size_allowed;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plexa::sound_header_allowed(c.bytes.data(), c.bytes.size()), c.header_allowed);
    EXPECT_EQ(plexa::sound_size_allowed(c.bytes.data(), c.bytes.size(), kRate), c.size_allowed);
  }
}

TEST(SoundHeaders, BlocksLongerThanTheFileAndBrokenMidisAreRefusedByBothChecks) {
  std::vector<Case> cases;
  for (auto& [name, bytes] : hostile_sounds::corpus()) {
    // Silences are how VOC packs sound: only their length is too much.
    const bool silences = name.find("silences") != std::string::npos;
    cases.push_back({name, bytes, silences, false});
  }
  cases.push_back({"AIFF whose COMM tells more frames than its SSND holds",
                   hostile_sounds::aiff_claiming(1000000, 2000, 2000), false, false});
  cases.push_back(
      {"VOC block shorter than its own fields", hostile_sounds::voc_claiming(1, 0), false, false});
  // Whole, the same files pass.
  cases.push_back(
      {"WAV that holds its data", hostile_sounds::wav_claiming(2000, 2000), true, true});
  cases.push_back(
      {"AIFF that holds its frames", hostile_sounds::aiff_claiming(1000, 2000, 2000), true, true});
  cases.push_back(
      {"VOC that holds its block", hostile_sounds::voc_claiming(2002, 2000), true, true});
  cases.push_back({"MIDI at a fast tempo within 2^31 ticks",
                   hostile_sounds::midi_notes(1, 7, 0x0FFFFFFF), true, true});
  expect_cases(cases);
}

TEST(SoundHeaders, SlowRatesFailTheHeaderLongSoundsOnlyTheSize) {
  std::vector<Case> cases;
  for (auto& [name, bytes] : hostile_media::sounds()) {
    // Only these two are sampled at a rate a recording has.
    const bool long_only =
        name.find("MIDI") != std::string::npos || name.find("FLAC") != std::string::npos;
    cases.push_back({name, bytes, long_only, false});
  }
  for (auto& [name, bytes] : hostile_media::usual_sounds())
    cases.push_back({name, bytes, true, true});
  cases.push_back({"not a sound the checks know", Bytes{'I', 'D', '3', 4, 0, 0}, true, true});
  expect_cases(cases);
  EXPECT_FALSE(plexa::sound_header_allowed(nullptr, 0));
}

// Files as a recording program writes them, in the encodings the loaders read.
// (Its 16-bit VOC blocks end short of their samples: the loader refuses them too.)
TEST(SoundHeaders, FilesWrittenBySoxPass) {
  const std::string folder = testing::TempDir();
  const char* const kinds[] = {
      "-b 8 x.wav",      "-b 16 -c 2 x.wav",  "-b 24 x.wav",       "-e floating-point -b 32 x.wav",
      "-e u-law x.wav",  "-e ms-adpcm x.wav", "-b 16 -c 2 x.aiff", "-b 8 x.aiff",
      "-e u-law x.aifc", "-b 8 x.voc",        "-b 16 x.flac"};
  int made = 0;
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    std::string options = kind;
    const std::string name = options.substr(options.rfind(' ') + 1);
    options.resize(options.rfind(' '));
    const std::string path = folder + "/sox_" + std::to_string(made) + name;
    const std::string command =
        "sox -n -r 11025 " + options + " '" + path + "' synth 0.5 sine 440 2>/dev/null";
    if (std::system(command.c_str()) != 0) continue;
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(plexa::sound_header_allowed(bytes.data(), bytes.size()));
    EXPECT_TRUE(plexa::sound_size_allowed(bytes.data(), bytes.size(), kRate));
    ++made;
  }
  if (made == 0) GTEST_SKIP() << "no sox";
}

TEST(SoundHeaders, OneTableTellsWhichKindsAreExactAndWhatADecodeMayHold) {
  const Bytes wav = hostile_sounds::wav_claiming(2000, 2000);
  const Bytes midi = hostile_sounds::midi_notes(500000, 2, 480);  // a second
  const Bytes flac_unsaid = hostile_media::flac_silence(40, 0);
  const Bytes flac_said = hostile_media::flac_silence(40, 40 * 65535);
  EXPECT_TRUE(plexa::sound_size_is_exact(wav.data(), wav.size()));
  const Bytes aiff = hostile_sounds::aiff_claiming(1000, 2000, 2000);
  EXPECT_TRUE(plexa::sound_size_is_exact(aiff.data(), aiff.size()));
  EXPECT_FALSE(plexa::sound_size_is_exact(midi.data(), midi.size()));
  EXPECT_FALSE(plexa::sound_size_is_exact(flac_said.data(), flac_said.size()));

  const uint64_t device_bytes_a_second = kRate * 4;
  EXPECT_EQ(plexa::sound_decode_limit(midi.data(), midi.size(), kRate),
            2 * device_bytes_a_second + plexa::kDecodeRoomBytes);
  EXPECT_EQ(plexa::sound_decode_limit(flac_said.data(), flac_said.size(), kRate),
            2 * 40 * 65535 * 4 + plexa::kDecodeRoomBytes);
  EXPECT_EQ(plexa::sound_decode_limit(flac_unsaid.data(), flac_unsaid.size(), kRate),
            plexa::kMostDecodeBytes);
}

TEST(DecodeCap, ManySmallBlocksPastTheCapFailAndFreeingThemGivesTheRoomBack) {
  std::vector<void*> blocks;
  {
    SoundDecodeCap cap(1 << 20);
    for (void* block; (block = SDL_malloc(4096)) != nullptr && blocks.size() < 10000;)
      blocks.push_back(block);
    EXPECT_EQ(blocks.size(), 256u);
    EXPECT_EQ(cap.bytes_held(), uint64_t(1) << 20);
    void* refused = SDL_calloc(1, 1);
    EXPECT_EQ(refused, nullptr);
    if (refused) blocks.push_back(refused);
    refused = SDL_realloc(blocks.back(), 8192);
    EXPECT_EQ(refused, nullptr);  // the block stays as it was
    if (refused) blocks.back() = refused;
    SDL_free(blocks.back());
    blocks.pop_back();
    void* grown = SDL_realloc(blocks.back(), 8192);
    ASSERT_NE(grown, nullptr);
    blocks.back() = grown;
    EXPECT_EQ(cap.bytes_held(), uint64_t(1) << 20);
    for (void* block : blocks) SDL_free(block);
    blocks.clear();
    EXPECT_EQ(cap.bytes_held(), 0u);
    void* again = SDL_malloc(1 << 19);
    EXPECT_NE(again, nullptr);
    SDL_free(again);
  }
  void* large = SDL_malloc(4 << 20);  // no cap now
  EXPECT_NE(large, nullptr);
  SDL_free(large);
}

TEST(DecodeCap, BlocksOfBeforeTheCapAndOfOtherThreadsPassThrough) {
  auto* before = static_cast<char*>(SDL_malloc(100));
  auto* freed_inside = SDL_malloc(100);
  ASSERT_TRUE(before && freed_inside);
  std::memset(before, 7, 100);
  void* kept = nullptr;
  {
    SoundDecodeCap cap(1 << 20);
    SDL_free(freed_inside);
    EXPECT_EQ(cap.bytes_held(), 0u);
    before = static_cast<char*>(SDL_realloc(before, 1000));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before[99], 7);
    EXPECT_EQ(cap.bytes_held(), 1000u);  // grown under the cap, it counts
    kept = SDL_malloc(500);
    std::thread([] {
      void* elsewhere = SDL_malloc(4 << 20);
      EXPECT_NE(elsewhere, nullptr);
      SDL_free(elsewhere);
    }).join();
    EXPECT_EQ(cap.bytes_held(), 1500u);
  }
  // What the decode kept is the caller's to free, later, under another cap or none.
  {
    SoundDecodeCap cap(1 << 20);
    SDL_free(kept);
    EXPECT_EQ(cap.bytes_held(), 0u);
  }
  SDL_free(before);
}

// The mixer library renders a MIDI in pieces of a few KiB: past the cap it
// gets no more, gives up and frees every piece.
TEST(DecodeCap, ADecodePastTheCapFailsAndFreesWhatItTook) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  const Bytes midi = hostile_sounds::midi_notes(500000, 20, 480);  // ten seconds
  auto load = [&midi] {
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(midi.data(), int(midi.size())), 1);
  };
  Mix_Chunk* whole = load();  // also sets up the synthesizer for good
  ASSERT_NE(whole, nullptr) << Mix_GetError();
  EXPECT_GT(whole->alen, 10u * kRate * 4);
  Mix_FreeChunk(whole);

  const long held_before = sdl_blocks;
  {
    SoundDecodeCap cap(1 << 20);
    EXPECT_EQ(load(), nullptr);
    EXPECT_EQ(cap.bytes_held(), 0u);
  }
  EXPECT_EQ(sdl_blocks, held_before);
  Mix_CloseAudio();
  SDL_Quit();
}

}  // namespace
