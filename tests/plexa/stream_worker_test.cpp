// The decoder thread's list of streams, with the stream code compiled in: a
// stream whose channel ended or stopped leaves it, and comes back when restarted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "sound_source.h"
#include "sound_stream.h"

namespace plexa {
namespace {

// A second of 16-bit stereo silence at 44.1 kHz, as a WAV.
std::vector<uint8_t> wav_second() {
  const uint32_t frames = 44100, data = frames * 4;
  std::vector<uint8_t> bytes(44 + data, 0);
  const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
  const auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
  std::memcpy(&bytes[0], "RIFF", 4);
  put32(4, 36 + data);
  std::memcpy(&bytes[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 2);
  put32(24, 44100);
  put32(28, 44100 * 4);
  put16(32, 4);
  put16(34, 16);
  std::memcpy(&bytes[36], "data", 4);
  put32(40, data);
  return bytes;
}

// Up to 10 s: the machine may be busy.
template <typename F>
bool eventually(F&& done) {
  for (int i = 0; i < 1000 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST(StreamWorker, StreamsOfEndedChannelsLeaveAndRestartedOnesComeBack) {
  std::vector<uint8_t> bytes = wav_second();
  bool refused = true;
  const std::shared_ptr<const SoundSource> source = SoundSource::from_bytes(bytes, 44100, refused);
  ASSERT_TRUE(source);
  // As channels hold them: every play kept, each stopped after its first frames.
  std::vector<std::shared_ptr<SoundStream>> channels;
  for (int i = 0; i < 200; ++i) {
    auto stream = std::make_shared<SoundStream>(source, false);
    stream->fill(true, 4096);
    stream_worker_add(stream);
    stream->set_idle();
    channels.push_back(std::move(stream));
  }
  EXPECT_TRUE(eventually([] { return stream_worker_streams() == 0; }))
      << stream_worker_streams() << " streams left";

  // One restarted is filled again by the thread until it idles once more.
  SoundStream& again = *channels.front();
  again.restart_at(0);
  again.fill(true, 4096);
  stream_worker_add(channels.front());
  EXPECT_EQ(stream_worker_streams(), 1u);
  again.consumed_to(4096);
  EXPECT_TRUE(eventually([&] { return again.end() >= 4096 + SoundStream::kCapacity / 2; }));
  EXPECT_EQ(stream_worker_streams(), 1u);
  again.set_idle();
  EXPECT_TRUE(eventually([] { return stream_worker_streams() == 0; }));
  stream_worker_stop();
}

}  // namespace
}  // namespace plexa
