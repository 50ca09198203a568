// The engine under an editor-like load: a 2048 x 2048 surface in a 700 x 600
// host window, a 1920 x 1080 background and 500 items, each with a frame, a
// stretched sprite, a sprite and a text; handles on all items or on the one
// under the pointer. Allocations per frame are counted in steady state.
#include <SDL.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "plexa/plexa.h"

namespace {

std::atomic<long> g_allocations{0};
volatile bool g_steady = false;  // set while a benchmark measures: a place to break in a debugger

void* counting_malloc(size_t size) {
  ++g_allocations;
  return std::malloc(size);
}
void* counting_calloc(size_t n, size_t size) {
  ++g_allocations;
  return std::calloc(n, size);
}
void* counting_realloc(void* p, size_t size) {
  ++g_allocations;
  return std::realloc(p, size);
}

std::string gbk(const char* utf8) {
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  char out[64] = {};
  char* in = const_cast<char*>(utf8);
  size_t in_left = std::strlen(utf8), out_left = sizeof out - 1;
  char* o = out;
  iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  return out;
}

struct Item {
  float x, y, w, h;
  CollHandle frame;
  CollHandle handles[8];
  SpriteHandle sprite;
  std::string text;
};

struct Scene {
  EngineHandle e = 0;
  Display* display = nullptr;
  Window host = 0;
  SpriteHandle background = 0;
  FontHandle font = 0;
  std::vector<Item> items;

  bool start() {
    unsetenv("PLEXA_OFFSCREEN");
    display = XOpenDisplay(nullptr);
    if (display) {
      host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 700, 600, 0, 0, 0);
      XMapWindow(display, host);
      XSync(display, False);
    } else {
      setenv("PLEXA_OFFSCREEN", "1", 1);
    }
    e = _Interface_Get();
    System_SetState_h(e, PLEXA_PARENT_WINDOW, uint32_t(host));
    System_SetState_i(e, PLEXA_SCREEN_WIDTH, 2048);
    System_SetState_i(e, PLEXA_SCREEN_HEIGHT, 2048);
    if (!System_Initiate_e(e, 0, 1)) return false;

    const TextureHandle bg = Texture_Create_e(e, 1920, 1080);
    auto* texels = static_cast<uint32_t*>(System_Texture_Lock(e, bg));
    for (int i = 0; i < 1920 * 1080; ++i) texels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    background = Spr_Interface_Get(bg, 0, 0, 1920, 1080);
    TextureHandle pictures[4];
    for (int k = 0; k < 4; ++k) {
      pictures[k] = Texture_Create_e(e, 64, 48);
      auto* p = static_cast<uint32_t*>(System_Texture_Lock(e, pictures[k]));
      for (int i = 0; i < 64 * 48; ++i)
        p[i] = (i % 7 ? 0xC0000000u : 0xFF000000u) | uint32_t(k * 0x402010 + i);
    }
    font = Font_Interface_Get(gbk("宋体").c_str(), 12, 0, 0, 0);
    Font_SetColor(font, 0xFFFFFFFF, -1);
    for (int i = 0; i < 500; ++i) {
      Item item;
      item.x = float(20 + (i % 25) * 76);
      item.y = float(20 + (i / 25) * 52);
      item.w = 64;
      item.h = 44;
      item.frame = CCollision_e(e, 0, 0, 10, 10);
      for (CollHandle& h : item.handles) {
        h = CCollision_e(e, 0, 0, 6, 6);
        CColl_SetColor_e(h, 0xFFFFFFFF);
      }
      item.sprite = Spr_Interface_Get(pictures[i % 4], 0, 0, 64, 48);
      if (i % 2) Spr_SetBlendMode_e(item.sprite, 0);
      item.text = gbk(i % 3 ? "文字" : "图片12");
      items.push_back(item);
    }
    return true;
  }

  void stop() {
    System_Shutdown_e(e);
    Release_e(e);
    if (display) XCloseDisplay(display);
  }

  // One editor tick: hit tests, boxes placed, everything drawn. handles_on:
  // -1 every item, otherwise only that item.
  void tick(uint32_t clear, int handles_on, float mouse_x, float mouse_y) {
    Gfx_BeginScene_e(e, 0);
    Gfx_Clear_e(e, clear);
    Spr_Render_e(background, 0, 0);
    for (size_t i = 0; i < items.size(); ++i) {
      Item& it = items[i];
      CColl_SetPoint_e(it.frame, it.x, it.y);
      CColl_SetWH_e(it.frame, it.w, it.h);
      benchmark::DoNotOptimize(CColl_TextPoint_e(it.frame, mouse_x, mouse_y));
      CColl_Render_e(it.frame, 0);
      Spr_RenderStretch_e(it.sprite, it.x, it.y, it.x + it.w, it.y + it.h);
      Spr_Render_e(it.sprite, it.x, it.y);
      Font_Printf(font, it.x, it.y, it.text.c_str());
      const float hx[8] = {
          it.x + it.w / 2 - 3, it.x + it.w / 2 - 3, it.x - 3, it.x + it.w - 3, it.x - 3, it.x - 3,
          it.x + it.w - 3,     it.x + it.w - 3};
      const float hy[8] = {
          it.y - 3,        it.y + it.h - 3, it.y + it.h / 2 - 3, it.y + it.h / 2 - 3, it.y - 3,
          it.y + it.h - 3, it.y - 3,        it.y + it.h - 3};
      for (int k = 0; k < 8; ++k) {
        CColl_SetPoint_e(it.handles[k], hx[k], hy[k]);
        benchmark::DoNotOptimize(CColl_TextPoint_e(it.handles[k], mouse_x, mouse_y));
      }
    }
    for (size_t i = 0; i < items.size(); ++i)
      if (handles_on < 0 || size_t(handles_on) == i)
        for (CollHandle h : items[i].handles) CColl_Render_e(h, 0);
    Gfx_EndScene_e(e);
  }
};

Scene& scene() {
  static Scene instance;
  static bool started = [] {
    if (!instance.start()) std::abort();
    return true;
  }();
  (void)started;
  return instance;
}

// VmHWM: the most memory the process has held.
double peak_memory_mib() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
  std::fclose(status);
  return kib / 1024.0;
}

double process_cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Allocations per frame, and what one frame every 30 ms costs as a share of
// one core (this process only; the X server's copies come on top).
void report(benchmark::State& state, long allocations_before, double cpu_before) {
  g_steady = false;
  state.counters["pct_core_at_30ms"] =
      (process_cpu_seconds() - cpu_before) / double(state.iterations()) / 0.030 * 100.0;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(g_allocations - allocations_before) / double(state.iterations()));
  state.counters["offscreen"] = scene().display ? 0 : 1;
  state.counters["peak_MiB"] = peak_memory_mib();
}

// Every frame differs (the clear colour alternates): the whole visible part
// is drawn and shown again.
void BM_FullFrame(benchmark::State& state) {
  Scene& s = scene();
  for (int i = 0; i < 3; ++i) s.tick(0xFF808080 + (i & 1), -1, 0, 0);
  const long before = g_allocations;
  const double cpu = process_cpu_seconds();
  g_steady = true;
  int n = 0;
  for (auto _ : state) s.tick(0xFF808080 + (++n & 1), -1, 0, 0);
  report(state, before, cpu);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// The same frame again and again: recorded and compared, not drawn.
void BM_UnchangedFrame(benchmark::State& state) {
  Scene& s = scene();
  for (int i = 0; i < 3; ++i) s.tick(0xFF808080, 7, 100, 100);
  const long before = g_allocations;
  const double cpu = process_cpu_seconds();
  g_steady = true;
  for (auto _ : state) s.tick(0xFF808080, 7, 100, 100);
  report(state, before, cpu);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

// The pointer moves over the items: the hovered item's handles appear, move
// and vanish, so a few small areas are drawn again each frame.
void BM_PointerMovingFrame(benchmark::State& state) {
  Scene& s = scene();
  for (int i = 0; i < 3; ++i) s.tick(0xFF808080, i, 0, 0);
  const long before = g_allocations;
  const double cpu = process_cpu_seconds();
  g_steady = true;
  int n = 0;
  for (auto _ : state) {
    ++n;
    s.tick(0xFF808080, n % 100, float(n % 600), float(n % 500));
  }
  report(state, before, cpu);
}
BENCHMARK(BM_PointerMovingFrame)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
  // SDL's own allocations count too.
  SDL_SetMemoryFunctions(counting_malloc, counting_calloc, counting_realloc, std::free);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  scene().stop();
  benchmark::Shutdown();
  return 0;
}
