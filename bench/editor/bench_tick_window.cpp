// The editor's tick as the running editor spends it: the real window shown
// (run it under Xvfb or on a desktop), the engine drawing into the canvas and
// presenting each frame through the X server, the tick run from a toolkit
// timer event every 30 ms. The scene is BM_TickStillScene's; that one draws
// offscreen and so leaves out the presenting and the event loop.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

#include "editor/tick.h"
#include "editor/window.h"
#include "editor_bench_main.h"
#include "still_scene.h"

namespace {

// Runs the window's events for about ms milliseconds.
void run_events(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Each iteration is one tick, timed from inside its timer event.
void BM_TickInTimerEvent(benchmark::State& state) {
  make_still_scene();
  run_events(300);  // shown, exposed and drawn once
  double seconds = 0;
  bool ticked = false;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const auto start = std::chrono::steady_clock::now();
    on_tick();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ticked = true;
  });
  timer.start(30);
  for (auto _ : state) {
    ticked = false;
    while (!ticked) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.SetIterationTime(seconds);
  }
  timer.stop();
  state.SetLabel("200 text boxes, shown window");
}
BENCHMARK(BM_TickInTimerEvent)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  unsetenv("PLEXA_OFFSCREEN");  // the point is the real window
  editor_bench::start_editor_window(argc, argv);
  tick_timer().set_interval(0);  // the benchmark's timer runs the ticks
  editor_bench::run_benchmarks(argc, argv);
  editor_bench::end_editor_window();
}
