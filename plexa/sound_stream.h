// A channel's sound decoded a little ahead of the mixer into a ring of device
// frames. The engine's decoder thread (or the caller of a play or seek) fills
// it; the audio thread only copies out of it and never waits.
//
// Frames are numbered along the channel's playing: from the position it was
// last put at, on through every lap of a loop. The mixer reads frame v when
// ready() and begin <= v < end(); a restart (a seek, a replay) makes the ring
// not ready until the filler has gone to the new position.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plexa {

class SoundSource;
class SoundDecoder;

class SoundStream {
 public:
  SoundStream(std::shared_ptr<const SoundSource> source, bool loop);
  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  int64_t length() const;

  // Under the mixer lock: play on from `frame` of the sound (a lap's frame).
  void restart_at(int64_t frame);
  // Under the mixer lock or on the audio thread: the channel ended or
  // stopped; its decoder and ring may go until it is restarted.
  void set_idle() { idle_.store(true, std::memory_order_release); }
  // Idle with its decoder and ring let go: nothing to fill until a restart.
  bool dormant() const {
    return idle_.load(std::memory_order_acquire) && released_.load(std::memory_order_acquire);
  }

  // Off the audio thread, without the mixer lock: decodes ahead, up to
  // `most` frames (or until the ring is full). With `wait` false it gives
  // way to another thread that is filling.
  void fill(bool wait, int64_t most = INT64_MAX);

  // Audio thread, under the mixer lock.
  bool ready() const { return ready_.load(std::memory_order_acquire) == wanted_; }
  int64_t end() const { return end_.load(std::memory_order_acquire); }
  // Where the source gave out before its end; past every frame otherwise.
  int64_t stops_at() const { return stops_at_.load(std::memory_order_acquire); }
  const int16_t* frame(int64_t v) const { return &ring_[size_t(v & kMask) * 2]; }
  // Frames before v are no longer needed.
  void consumed_to(int64_t v) { begin_.store(v, std::memory_order_release); }
  bool wants_more() const;

  // The mixer's own: what frame number the current lap began at.
  int64_t lap_base = 0;

  static constexpr int64_t kCapacity = 32768;  // frames: about 0.74 s

 private:
  static constexpr int64_t kMask = kCapacity - 1;
  void start(int64_t frame);
  int produce(int16_t* out, int frames);
  void release();

  const std::shared_ptr<const SoundSource> source_;
  const bool loop_;

  // Consumer side (mixer lock).
  uint32_t wanted_ = 0;
  std::atomic<int64_t> target_{0};

  // Shared.
  std::atomic<uint32_t> ready_{0};
  std::atomic<int64_t> begin_{0}, end_{0};
  std::atomic<int64_t> stops_at_{INT64_MAX};
  std::atomic<bool> idle_{false};
  std::atomic<bool> released_{false};
  std::atomic<uint32_t> wanted_copy_{0};  // wanted_, for the filler
  std::vector<int16_t> ring_;

  // Filler side.
  std::mutex filling_;
  std::unique_ptr<SoundDecoder> decoder_;
  int64_t lap_frame_ = 0;  // the decoder's frame within its lap
  bool finished_ = true;
  std::vector<int16_t> piece_;
};

// The engine's decoder thread: fills every stream it has been given while
// something still plays it; started on first use. A stream that goes idle
// leaves it once its decoder is let go: add it again when it restarts.
void stream_worker_add(std::shared_ptr<SoundStream> stream);
// From the audio thread: no lock taken, no wait.
void stream_worker_wake();
// Joins the thread (or, if a read of a stalled file system holds it, leaves
// it after a while); the next add starts it again.
void stream_worker_stop();
// How many streams the decoder thread has now; for the tests.
size_t stream_worker_streams();

// Times a playing stream had no frame ready for the mixer; written to the
// file named by PLEXA_UNDERRUN_FILE, when set, as it changes.
void stream_note_underrun();
uint64_t stream_underruns();

}  // namespace plexa
