// Sound through SDL's disk audio driver: the device's samples land in a file.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine_fixture.h"
#include "wait_until.h"

using namespace plexa_test;
using namespace std::chrono_literals;

namespace {

// The device rate every sample count here is measured against: kRate / 4 is 11025 samples, a
// quarter second, and kRate / 10 is 4410 samples, a tenth.
constexpr int kRate = 44100;

// Adds to the disk-audio fixture a loader from bytes in memory and helpers that find where sound
// starts and where a long run of silence begins in what the device played.
class Sound : public DiskAudioEngine {
 protected:
  EffectHandle load(const std::vector<uint8_t>& wav) {
    return Effect_Load_c_e(e, wav.data(), int32_t(wav.size()));
  }

  // Left-channel samples the device played; closes the device.
  std::vector<int16_t> played() {
    const std::vector<int16_t> stereo = played_stereo();
    std::vector<int16_t> left;
    // Frames come as left, right pairs. Only the even indices are kept, and a trailing odd sample
    // is dropped because i + 1 must stay inside the vector.
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
  }

  // Returns the first nonzero sample at or after from, or s.size() if every sample is zero. The
  // ramp never holds zero, so zeros mean nothing was playing.
  static size_t first_sound(const std::vector<int16_t>& s, size_t from = 0) {
    while (from < s.size() && s[from] == 0) ++from;
    return from;
  }

  // Counts zeros in a row and resets the count on any nonzero sample. It returns the start of the
  // first run of `run` zeros: with s = {5, 0, 0, 0} and run 3, it stops at i = 3 and returns 1. If
  // no such run exists, it returns s.size().
  static size_t first_silence(const std::vector<int16_t>& s, size_t from, size_t run) {
    for (size_t i = from, zeros = 0; i < s.size(); ++i) {
      zeros = s[i] == 0 ? zeros + 1 : 0;
      if (zeros == run) return i + 1 - run;
    }
    return s.size();
  }
};

// Frame i of the test ramp: it says where in the sound a sample came from.
int16_t ramp(uint32_t i) { return int16_t(1 + i % 30000); }

TEST_F(Sound, SineComesOutAtItsFrequency) {
  const EffectHandle effect = load(wav_bytes(0.5, 440));
  ASSERT_NE(effect, 0u);
  const ChannelHandle channel = Effect_Play_e(e, effect);
  ASSERT_NE(channel, 0u);
  EXPECT_NEAR(Channel_GetLength_e(e, channel), 0.5f, 1e-4);
  wait_for_end(channel);
  const auto s = played();
  const size_t start = first_sound(s);
  ASSERT_LT(start + kRate / 4, s.size());
  int crossings = 0;
  // A sine crosses zero twice a cycle, so crossings / 2 over 0.25 s gives hertz: 440 Hz makes
  // about 220 crossings.
  for (size_t i = start + 1; i < start + kRate / 4; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  EXPECT_NEAR(crossings / 2.0 / 0.25, 440.0, 8.0);
}

TEST_F(Sound, PauseIsSilentAndResumeGoesOnAtTheSameFrame) {
  // Each ramp sample encodes its frame modulo 30000, so a played sample shows where in the sound
  // it came from.
  const ChannelHandle channel = Effect_Play_e(e, load(wav_bytes(3, kRate, ramp)));
  wait_for_position(channel, 0.2f);
  Channel_Pause_e(e, channel);
  EXPECT_EQ(Channel_IsPlaying_e(e, channel), 0);
  const float paused_at = Channel_GetPos_e(e, channel);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Channel_GetPos_e(e, channel), paused_at);
  Channel_Resume_e(e, channel);
  EXPECT_NE(Channel_IsPlaying_e(e, channel), 0);
  wait_for_position(channel, paused_at + 0.1f);
  Channel_Stop_e(e, channel);
  const auto s = played();
  const size_t start = first_sound(s);
  // 4096 zeros in a row mark the pause, so gap - start is exactly the number of frames played
  // before it.
  const size_t gap = first_silence(s, start, 4096);
  ASSERT_LT(gap, s.size());
  const size_t played_before = gap - start;
  EXPECT_EQ(float(double(played_before) / kRate), paused_at);
  const size_t after = first_sound(s, gap);
  ASSERT_LT(after + 100, s.size());
  // The 300 ms sleep should leave at least 0.1 s of silence. The bound is looser than the sleep to
  // leave room for buffering.
  EXPECT_GE(after - gap, size_t(kRate / 10));  // about 0.3 s of silence
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(s[after + i], ramp(uint32_t(played_before + i))) << i;
}

TEST_F(Sound, SeekingMovesToTheFrameAsked) {
  const ChannelHandle channel = Effect_Play_e(e, load(wav_bytes(3, kRate, ramp)));
  wait_for_position(channel, 0.1f);
  Channel_SetPos_e(e, channel, 2.0f);
  EXPECT_FLOAT_EQ(Channel_GetPos_e(e, channel), 2.0f);
  wait_for_position(channel, 2.1f);
  EXPECT_GE(Channel_GetPos_e(e, channel), 2.1f);
  const auto s = played();
  // ramp(88200) is 1 + 28200 = 28201. The loop keeps the last such sample not preceded by 28200,
  // which is where playback jumped in rather than ran on.
  const int16_t target = ramp(2 * kRate);
  size_t found = s.size();
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] == target && s[i - 1] != target - 1) found = i;
  ASSERT_LT(found + 50, s.size());
  for (size_t i = 0; i < 50; ++i) EXPECT_EQ(s[found + i], ramp(uint32_t(2 * kRate + i)));
}

TEST_F(Sound, VolumeScalesTheSamples) {
  // 20000 at volume 50 should give exactly 10000, and at 25 exactly 5000. Any other nonzero value
  // fails, so the scaling must be exact.
  const EffectHandle effect = load(wav_bytes(2, kRate, [](uint32_t) { return int16_t(20000); }));
  const ChannelHandle channel = Effect_PlayEx_e(e, effect, 50, 0, 1.0f, 0);
  wait_for_position(channel, 0.1f);
  Channel_SetVolume_e(e, channel, 25);
  wait_for_position(channel, Channel_GetPos_e(e, channel) + 0.1f);
  const auto s = played();
  bool half = false, quarter = false;
  for (int16_t v : s) {
    EXPECT_TRUE(v == 0 || v == 10000 || v == 5000) << v;
    half |= v == 10000;
    quarter |= v == 5000;
  }
  EXPECT_TRUE(half);
  EXPECT_TRUE(quarter);
}

TEST_F(Sound, PanToOneSideSilencesTheOther) {
  const EffectHandle effect = load(wav_bytes(1, kRate, [](uint32_t) { return int16_t(12000); }));
  // Pan 100 sends everything to the right, so each left sample must be zero.
  const ChannelHandle channel = Effect_PlayEx_e(e, effect, 100, 100, 1.0f, 0);  // right only
  wait_for_position(channel, 0.2f);
  const auto s = played_stereo();
  bool right = false;
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    ASSERT_EQ(s[i], 0) << "left at frame " << i / 2;
    right |= s[i + 1] == 12000;
  }
  EXPECT_TRUE(right);
}

TEST_F(Sound, PitchRaisesTheFrequency) {
  const ChannelHandle channel = Effect_PlayEx_e(e, load(wav_bytes(1, 440)), 100, 0, 2.0f, 0);
  wait_for_position(channel, 0.5f);
  const auto s = played();
  const size_t start = first_sound(s);
  ASSERT_LT(start + kRate / 5, s.size());
  int crossings = 0;
  for (size_t i = start + 1; i < start + kRate / 5; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  // Pitch 2.0 doubles 440 Hz to 880. Over kRate / 5 samples (0.2 s) that is about 352 crossings.
  EXPECT_NEAR(crossings / 2.0 / 0.2, 880.0, 15.0);
}

TEST_F(Sound, LoopingChannelGoesOnPastItsEnd) {
  // The last argument 1 loops the channel. After 400 ms of a 0.1 s sound it must still play, with
  // its position wrapped below 0.1 s.
  const ChannelHandle channel = Effect_PlayEx_e(e, load(wav_bytes(0.1, 440)), 100, 0, 1.0f, 1);
  std::this_thread::sleep_for(400ms);
  EXPECT_NE(Channel_IsPlaying_e(e, channel), 0);
  EXPECT_LT(Channel_GetPos_e(e, channel), 0.1f);
}

TEST_F(Sound, ChannelStopsPlayingAtTheEnd) {
  const ChannelHandle channel = Effect_Play_e(e, load(wav_bytes(0.2, 440)));
  EXPECT_NE(Channel_IsPlaying_e(e, channel), 0);
  wait_for_end(channel);
  EXPECT_EQ(Channel_IsPlaying_e(e, channel), 0);
  EXPECT_NEAR(Channel_GetPos_e(e, channel), 0.2f, 1e-4);
  // Resuming a channel that ran out plays nothing more.
  Channel_Resume_e(e, channel);
  EXPECT_EQ(Channel_IsPlaying_e(e, channel), 0);
}

TEST_F(Sound, FreeingTheEffectStopsItsChannels) {
  const EffectHandle effect = load(wav_bytes(3, 440));
  const ChannelHandle a = Effect_Play_e(e, effect);
  const ChannelHandle b = Effect_PlayEx_e(e, effect, 100, 0, 1.0f, 1);
  EXPECT_NE(a, b);
  wait_for_position(a, 0.1f);
  Effect_Free_e(e, effect);
  EXPECT_EQ(Channel_IsPlaying_e(e, a), 0);
  EXPECT_EQ(Channel_IsPlaying_e(e, b), 0);
  // After the effect is freed, its handle plays nothing and a stopped channel cannot be resumed.
  EXPECT_EQ(Effect_Play_e(e, effect), 0u);
  Channel_Resume_e(e, a);
  EXPECT_EQ(Channel_IsPlaying_e(e, a), 0);
  std::this_thread::sleep_for(300ms);
  const auto s = played();
  ASSERT_GT(s.size(), size_t(kRate / 4));
  // The last kRate / 10 samples, a tenth of a second, must all be zero.
  for (size_t i = s.size() - kRate / 10; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
}

TEST_F(Sound, AllChannelCallsActOnEveryChannel) {
  const EffectHandle effect = load(wav_bytes(2, 440));
  const ChannelHandle a = Effect_Play_e(e, effect), b = Effect_Play_e(e, effect);
  Channel_PauseAll_e(e);
  // The bitwise OR is zero only when both channels report not playing.
  EXPECT_EQ(Channel_IsPlaying_e(e, a) | Channel_IsPlaying_e(e, b), 0);
  Channel_ResumeAll_e(e);
  EXPECT_NE(Channel_IsPlaying_e(e, a) & Channel_IsPlaying_e(e, b), 0);
  Channel_StopAll_e(e);
  EXPECT_EQ(Channel_IsPlaying_e(e, a) | Channel_IsPlaying_e(e, b), 0);
}

TEST_F(Sound, EffectFromAFileAndFromAPack) {
  // The name is passed through gbk before loading, and both the effect and the music loader must
  // accept it. A missing file or a null path gives 0.
  const std::string file = temp_path("音效.wav");
  write_file(file, wav_bytes(0.1, 440));
  EXPECT_NE(Effect_Load_e(e, gbk(file).c_str()), 0u);
  EXPECT_NE(Music_Load_e(e, gbk(file).c_str()), 0u);
  EXPECT_EQ(Effect_Load_e(e, gbk(temp_path("无.wav")).c_str()), 0u);
  EXPECT_EQ(Effect_Load_e(e, nullptr), 0u);
}

}  // namespace

namespace {

// No device to be had: the engine goes on with SDL's dummy driver.
TEST(SoundWithoutDevice, FallsBackToTheDummyDriver) {
  // Both variables are set before the engine is made. An unknown driver name must still let
  // System_Initiate_e succeed and let a sound play at its full length.
  setenv("PLEXA_OFFSCREEN", "1", 1);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const EngineHandle e = _Interface_Get();
  System_SetState_b(e, PLEXA_USE_SOUND, 1);
  ASSERT_TRUE(System_Initiate_e(e, 0, 1));
  const auto wav = wav_bytes(0.3, 440);
  const EffectHandle effect = Effect_Load_c_e(e, wav.data(), int32_t(wav.size()));
  EXPECT_NE(effect, 0u);
  const ChannelHandle channel = Effect_Play_e(e, effect);
  EXPECT_NE(Channel_IsPlaying_e(e, channel), 0);
  EXPECT_NEAR(Channel_GetLength_e(e, channel), 0.3f, 1e-4);
  // Shutdown comes before Release_e, the same order the engine was started in reverse.
  System_Shutdown_e(e);
  Release_e(e);
}

}  // namespace
