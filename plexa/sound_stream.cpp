#include "sound_stream.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "sound_decoder.h"
#include "sound_source.h"

namespace plexa {

namespace {

constexpr int kPiece = 4096;  // frames decoded at a time

std::atomic<uint64_t> underruns{0};

}  // namespace

SoundStream::SoundStream(std::shared_ptr<const SoundSource> source, bool loop)
    : source_(std::move(source)), loop_(loop) {
  // Not ready until the first start.
  wanted_ = 1;
  wanted_copy_.store(1, std::memory_order_release);
}

SoundStream::~SoundStream() = default;

int64_t SoundStream::length() const { return source_->length(); }

void SoundStream::restart_at(int64_t frame) {
  lap_base = 0;
  target_.store(std::clamp<int64_t>(frame, 0, length()), std::memory_order_relaxed);
  idle_.store(false, std::memory_order_relaxed);
  wanted_copy_.store(++wanted_, std::memory_order_release);
}

bool SoundStream::wants_more() const {
  if (!ready()) return true;
  return stops_at() == INT64_MAX &&
         end() - begin_.load(std::memory_order_relaxed) <= kCapacity * 3 / 4;
}

void SoundStream::release() {
  decoder_.reset();
  std::vector<int16_t>().swap(ring_);
  std::vector<int16_t>().swap(piece_);
  finished_ = true;
  released_.store(true, std::memory_order_release);
}

// Filler side, with the ring not ready: nothing reads it meanwhile.
void SoundStream::start(int64_t frame) {
  released_.store(false, std::memory_order_relaxed);
  finished_ = false;
  lap_frame_ = frame;
  begin_.store(frame, std::memory_order_relaxed);
  end_.store(frame, std::memory_order_relaxed);
  stops_at_.store(INT64_MAX, std::memory_order_relaxed);
  if (ring_.empty()) ring_.assign(size_t(kCapacity) * 2, 0);
  if (!decoder_) decoder_ = SoundDecoder::open(source_);
  if (!decoder_ || !decoder_->seek(frame)) {
    decoder_.reset();
    finished_ = true;
    stops_at_.store(frame, std::memory_order_relaxed);
  }
}

// The next frames of the channel: the end of a lap goes on at the start of
// the next when looping. 0 at the end, or where the source gave out early.
int SoundStream::produce(int16_t* out, int frames) {
  const int64_t length = source_->length();
  if (lap_frame_ >= length) {
    if (!loop_ || !decoder_->seek(0)) return 0;
    lap_frame_ = 0;
  }
  const int wanted = int(std::min<int64_t>(frames, length - lap_frame_));
  int got = decoder_->read(out, wanted);
  if (got == 0) {
    if (!decoder_->source_complete()) return 0;
    // The rate conversion may give a few frames fewer than the length: silence.
    std::fill(out, out + size_t(wanted) * 2, int16_t(0));
    got = wanted;
  }
  lap_frame_ += got;
  return got;
}

void SoundStream::fill(bool wait, int64_t most) {
  std::unique_lock<std::mutex> lock(filling_, std::defer_lock);
  if (wait)
    lock.lock();
  else if (!lock.try_lock())
    return;
  int64_t made = 0;
  for (;;) {
    const uint32_t wanted = wanted_copy_.load(std::memory_order_acquire);
    if (wanted != ready_.load(std::memory_order_relaxed)) {
      start(target_.load(std::memory_order_relaxed));
      ready_.store(wanted, std::memory_order_release);
      continue;
    }
    if (idle_.load(std::memory_order_acquire)) {
      if (decoder_ || !ring_.empty()) release();
      return;
    }
    if (finished_ || made >= most) return;
    const int64_t end = end_.load(std::memory_order_relaxed);
    const int64_t room = kCapacity - (end - begin_.load(std::memory_order_acquire));
    if (room < kPiece / 4) return;
    const int frames = int(std::min<int64_t>({room, kPiece, std::max<int64_t>(most - made, 1)}));
    piece_.resize(size_t(kPiece) * 2);
    const int got = produce(piece_.data(), frames);
    if (got == 0) {
      finished_ = true;
      stops_at_.store(end, std::memory_order_release);
      return;
    }
    const size_t at = size_t(end & kMask);
    const size_t first = std::min<size_t>(size_t(got), size_t(kCapacity) - at);
    std::memcpy(&ring_[at * 2], piece_.data(), first * 4);
    if (first < size_t(got))
      std::memcpy(&ring_[0], piece_.data() + first * 2, (size_t(got) - first) * 4);
    end_.store(end + got, std::memory_order_release);
    made += got;
  }
}

void stream_note_underrun() { underruns.fetch_add(1, std::memory_order_relaxed); }
uint64_t stream_underruns() { return underruns.load(std::memory_order_relaxed); }

namespace {

// One decoder thread's own stop and done, shared with it: a thread left
// behind in a stalled read keeps its state, and a later thread gets another.
struct WorkerState {
  std::atomic<bool> stopping{false};
  bool done = false;  // under Worker::lock
};

// Never destroyed: it may still be reading when the program ends.
struct Worker {
  std::mutex lock;
  std::vector<std::shared_ptr<SoundStream>> streams;
  std::thread thread;
  std::shared_ptr<WorkerState> current;  // the running thread's, if any
  SDL_sem* wake = nullptr;
  std::condition_variable stopped;
};

Worker& worker() {
  static Worker* instance = [] {
    auto* w = new Worker;
    w->wake = SDL_CreateSemaphore(0);
    return w;
  }();
  return *instance;
}

void report_underruns(uint64_t& reported) {
  static const char* file = std::getenv("PLEXA_UNDERRUN_FILE");
  const uint64_t now = stream_underruns();
  if (!file || !*file || now == reported) return;
  reported = now;
  const std::string text = "underruns " + std::to_string(now) + "\n";
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::write(fd, text.data(), text.size()) < 0) {
  }
  ::close(fd);
}

void run(Worker& w, std::shared_ptr<WorkerState> state) {
  pthread_setname_np(pthread_self(), "PlexaDecoder");
  uint64_t reported = ~uint64_t(0);
  std::vector<std::shared_ptr<SoundStream>> streams, gone;
  while (!state->stopping.load(std::memory_order_acquire)) {
    report_underruns(reported);
    SDL_SemWaitTimeout(w.wake, 100);
    {
      std::lock_guard<std::mutex> guard(w.lock);
      if (state->stopping.load(std::memory_order_relaxed)) break;
      // A stream no channel holds any more goes here, off the callers' threads;
      // one idle with its decoder let go leaves until a restart adds it again.
      auto kept = std::partition(
          w.streams.begin(), w.streams.end(),
          [](const std::shared_ptr<SoundStream>& s) { return s.use_count() > 1 && !s->dormant(); });
      gone.assign(std::make_move_iterator(kept), std::make_move_iterator(w.streams.end()));
      w.streams.erase(kept, w.streams.end());
      streams = w.streams;
    }
    gone.clear();
    for (const auto& stream : streams) {
      if (state->stopping.load(std::memory_order_relaxed)) break;
      stream->fill(false);
    }
    streams.clear();
  }
  std::lock_guard<std::mutex> guard(w.lock);
  state->done = true;
  w.stopped.notify_all();
}

}  // namespace

void stream_worker_add(std::shared_ptr<SoundStream> stream) {
  Worker& w = worker();
  std::lock_guard<std::mutex> guard(w.lock);
  // A restarted stream may not have left yet.
  if (std::find(w.streams.begin(), w.streams.end(), stream) == w.streams.end())
    w.streams.push_back(std::move(stream));
  if (!w.current && w.wake) {
    w.current = std::make_shared<WorkerState>();
    w.thread = std::thread(run, std::ref(w), w.current);
  }
  if (w.wake) SDL_SemPost(w.wake);
}

void stream_worker_wake() {
  Worker& w = worker();
  if (w.wake && SDL_SemValue(w.wake) == 0) SDL_SemPost(w.wake);
}

void stream_worker_stop() {
  Worker& w = worker();
  std::unique_lock<std::mutex> guard(w.lock);
  if (!w.current) return;
  // Taken out now: an add while this waits starts a thread of its own.
  const std::shared_ptr<WorkerState> state = std::move(w.current);
  std::thread thread = std::move(w.thread);
  state->stopping.store(true, std::memory_order_release);
  SDL_SemPost(w.wake);
  const bool done = w.stopped.wait_for(guard, std::chrono::seconds(2), [&] { return state->done; });
  guard.unlock();
  if (done) {
    thread.join();
    guard.lock();
    if (!w.current) w.streams.clear();
  } else {
    thread.detach();
  }
}

size_t stream_worker_streams() {
  Worker& w = worker();
  std::lock_guard<std::mutex> guard(w.lock);
  return w.streams.size();
}

}  // namespace plexa
