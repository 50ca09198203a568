// Save and open of a 10,000-item layout on the real editor window and engine:
// text items, and image items that all share one image file. The open of a
// file of 10,000 image records naming one image also reports the peak resident
// memory it adds; run it alone (--benchmark_filter=OneImage) for that figure.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "binding/logo_image.h"
#include "editor/item_commands.h"
#include "editor/layout_file.h"
#include "editor/layout_io.h"
#include "editor/layout_settings.h"
#include "editor/model.h"
#include "editor_bench_main.h"

namespace fs = std::filesystem;

namespace {

constexpr int kItemCount = 10000;

fs::path work_folder;

enum class Kind { Text, Image };

fs::path image_file() { return work_folder / "shared.png"; }

void make_layout(Kind kind) {
  items.clear();
  clear_background();
  open_image_file(image_file().string());  // the background
  for (int i = 0; i < kItemCount; ++i) {
    if (kind == Kind::Image) {
      open_image_file(image_file().string());
      items.back().rect.x = i % 700;
      items.back().rect.y = i / 700 * 20;
    } else {
      LayoutItem item;
      build_text_item_boxes(item);
      finish_text_item(item);
      item.text = "item " + std::to_string(i);
      item.rect = {i % 700, i / 700 * 20, 60, 18};
      selected_index = append_item(item);
    }
  }
}

fs::path layout_file(Kind kind) {
  return work_folder / (kind == Kind::Text ? "text.rzlay" : "image.rzlay");
}

void BM_SaveLayout(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  make_layout(kind);
  for (auto _ : state) {
    if (!layout::write_layout_file(layout_file(kind).string())) state.SkipWithError("write failed");
  }
  state.SetLabel(kind == Kind::Text ? "10000 text items" : "10000 image items");
}

void BM_OpenLayout(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  make_layout(kind);
  layout::write_layout_file(layout_file(kind).string());
  for (auto _ : state) {
    layout::read_layout_file(layout_file(kind).string());
  }
  if (items.size() != static_cast<size_t>(kItemCount)) state.SkipWithError("items lost");
  state.SetLabel(kind == Kind::Text ? "10000 text items" : "10000 image items");
}

// VmHWM of /proc/self/status in KiB; writing 5 to clear_refs sets it back to
// the current resident size.
long peak_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}
bool reset_peak_rss() { return bool(std::ofstream("/proc/self/clear_refs") << "5"); }

// The file is written straight from records, so no item made beforehand holds
// a texture of its own: every texture the figures count is the open's.
void BM_OpenOneImageLayout(benchmark::State& state) {
  const fs::path file = work_folder / "one_image.rzlay";
  const std::string image = image_file().string();
  std::string plain;
  layout::append_layout_record(plain, {.width = 800, .height = 600});
  for (int i = 0; i < kItemCount; ++i) {
    layout::append_layout_record(
        plain, {.image_path = image, .x = i % 700, .y = i / 700 * 20, .width = 48, .height = 48});
  }
  std::ofstream(file, std::ios::binary) << layout::encrypt_layout_text(plain, layout_key_text());
  items.clear();
  clear_background();
  if (!reset_peak_rss()) state.SkipWithError("cannot reset the peak resident size");
  const long before_kib = peak_rss_kib();
  for (auto _ : state) layout::read_layout_file(file.string());
  if (items.size() != static_cast<size_t>(kItemCount)) state.SkipWithError("items lost");
  state.counters["peak_rss_mib"] = static_cast<double>(peak_rss_kib()) / 1024;
  state.counters["added_mib"] = static_cast<double>(peak_rss_kib() - before_kib) / 1024;
  state.SetLabel("10000 image records, one file");
}

// One open: the engine keeps what it loads, so a second would count the first.
BENCHMARK(BM_OpenOneImageLayout)->Unit(benchmark::kMillisecond)->Iterations(1);
// Every open makes ten engine objects per item and the engine keeps them:
// a fixed number of rounds keeps the engine's tables of a sane size.
BENCHMARK(BM_SaveLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/bench_layout_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  work_folder = pattern;
  std::ofstream(image_file(), std::ios::binary)
      .write(reinterpret_cast<const char*>(logo_image().data()),
             static_cast<std::streamsize>(logo_image().size()));
  editor_bench::start_editor_window(argc, argv);
  editor_bench::run_benchmarks(argc, argv);
  fs::remove_all(work_folder);
  editor_bench::end_editor_window();
}
