// Time since the start, frame delta and rate; random numbers.
#include <chrono>
#include <random>

#include "engine.h"

namespace plexa {

namespace {

using Clock = std::chrono::steady_clock;

// One timer for the whole process, shared by every engine handle. The frame rate counts frames
// over windows of at least one second.
struct Timer {
  Clock::time_point start = Clock::now();
  Clock::time_point last_frame = start;
  Clock::time_point rate_window = start;
  float delta = 0;
  int frames_in_window = 0;
  int fps = 0;
  uint64_t frame = 0;
};

Timer& timer() {
  static Timer instance;
  return instance;
}

std::mt19937& generator() {
  // Seeded from the steady clock's tick count, cut to 32 bits, and shared by every random call.
  static std::mt19937 instance(static_cast<uint32_t>(Clock::now().time_since_epoch().count()));
  return instance;
}

}  // namespace

void timer_start() { timer() = Timer{}; }

void timer_frame() {
  Timer& t = timer();
  const auto now = Clock::now();
  // Seconds since the previous frame, or since the timer started for the first frame.
  t.delta = std::chrono::duration<float>(now - t.last_frame).count();
  t.last_frame = now;
  ++t.frame;
  ++t.frames_in_window;
  // The rate stays 0 until a full second has passed. After that it holds the count of the last
  // window, so 61 frames in 1.02 s gives 61.
  if (now - t.rate_window >= std::chrono::seconds(1)) {
    t.fps = t.frames_in_window;
    t.frames_in_window = 0;
    t.rate_window = now;
  }
}

uint64_t frame_number() { return timer().frame; }

}  // namespace plexa

using namespace plexa;

extern "C" {

// Each entry point returns zero when engine_for does not accept the handle.
int32_t Timer_GetFPS_e(EngineHandle e) { return engine_for(e) ? timer().fps : 0; }

float Timer_GetDelta_e(EngineHandle e) { return engine_for(e) ? timer().delta : 0.0f; }

float Timer_GetTime_e(EngineHandle e) {
  if (!engine_for(e)) return 0.0f;
  return std::chrono::duration<float>(Clock::now() - timer().start).count();
}

int32_t Random_Int_e(EngineHandle e, int32_t min, int32_t max) {
  if (!engine_for(e)) return 0;
  // Bounds may come in either order and both are included, so (5, 2) draws from 2 to 5.
  if (min > max) std::swap(min, max);
  return std::uniform_int_distribution<int32_t>(min, max)(generator());
}

float Random_Float_e(EngineHandle e, float min, float max) {
  if (!engine_for(e)) return 0.0f;
  // Equal bounds, reversed bounds and NaN all return `min`.
  if (!(min < max)) return min;
  return std::uniform_real_distribution<float>(min, max)(generator());
}

void Random_Seed_e(EngineHandle e) {
  if (engine_for(e))
    generator().seed(static_cast<uint32_t>(Clock::now().time_since_epoch().count()));
}

}  // extern "C"
