// One editor tick (hover update, mouse step, drawing, hover loop) over layouts of
// 10 to 10,000 items, with the real engine drawing offscreen. The counter
// allocs_per_tick counts heap allocations made inside the timed ticks.
#include <benchmark/benchmark.h>

// The counting operator new below is the one GCC sees freed with free().
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "binding/engine_settings.h"
#include "binding/globals.h"
#include "editor/model.h"
#include "editor/tick.h"
#include "editor_bench_main.h"
#include "still_scene.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void start_engine_once() {
  static bool started = false;
  if (started) return;
  started = true;
  setenv("PLEXA_OFFSCREEN", "1", 0);
  editor_bench::preload_engine();
  init_editor_globals();
  binding_globals_init();
  EngineSettings settings;
  settings.frame_routine = on_engine_frame;
  settings.screen_width = 2048;
  settings.screen_height = 2048;
  engine->StartFromSettings(settings, true);
  item_font->Create(GBK("宋体"), 12, 0, 0, 0);
  background_sprite->CreateByHandle(0, 0, 0, 0, 0);
}

// Text boxes with a short text, every fourth an image item, spread over the canvas.
void make_layout(int count) {
  items.clear();
  selected_index = 0;
  Texture texture;
  for (int i = 0; i < count; ++i) {
    LayoutItem item;
    const int x = (i * 37) % 1900, y = (i * 53) % 1900;
    if (i % 4 == 3) {
      build_image_item(item, texture, 32, 32);
      item.is_image = 1;
      item.border_hidden = 1;
      item.rect = {x, y, 32, 32};
    } else {
      build_text_item_boxes(item);
      item.hit_box->SetPoint(static_cast<float>(x), static_cast<float>(y));
      finish_text_item(item);
      item.rect = {x, y, 40 + i % 50, 20 + i % 30};
      item.text = "item " + std::to_string(i);
    }
    append_item(item);
  }
}

void BM_Tick(benchmark::State& state) {
  start_engine_once();
  make_layout(static_cast<int>(state.range(0)));
  on_tick();  // the first tick places every box
  allocations = 0;
  counting = true;
  for (auto _ : state) on_tick();
  counting = false;
  state.counters["allocs_per_tick"] = benchmark::Counter(static_cast<double>(allocations.load()) /
                                                         static_cast<double>(state.iterations()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Tick)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The still scene (still_scene.h) drawn offscreen: the tick's own work. The
// running editor spends more per tick: its engine presents every frame to the
// canvas window through the X server, and the tick runs from a toolkit timer
// event among the window's other events. bench_tick_window measures that tick.
void BM_TickStillScene(benchmark::State& state) {
  start_engine_once();
  make_still_scene();
  on_tick();
  for (auto _ : state) on_tick();
}
BENCHMARK(BM_TickStillScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
