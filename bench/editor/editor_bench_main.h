// What the editor benchmarks share: the engine found beside the programs, and
// the start and end of the real editor window around the benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <list>
#include <string>
#include <string_view>

#include "editor/program.h"
#include "editor/window.h"
#include "platform/runtime.h"

namespace editor_bench {

// The engine lives in the programs' folder (<build>/bin), next to the
// benchmarks' (<build>/bench): loaded here by its path first, the binding's
// load by name finds it.
inline void preload_engine() {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::filesystem::path library = self.parent_path().parent_path() / "bin" / "libplexa.so";
  if (!dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL))
    std::fprintf(stderr, "cannot load %s\n", library.c_str());
}

// The runtime makes the program's folder the current directory: a relative
// --benchmark_out is made absolute first, so the file lands where it was asked
// for.
inline void anchor_out_file(int argc, char** argv) {
  static std::list<std::string> anchored;  // argv points into them
  constexpr std::string_view flag = "--benchmark_out=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!arg.starts_with(flag) || arg.size() == flag.size()) continue;
    anchored.push_back(std::string(flag) +
                       std::filesystem::absolute(arg.substr(flag.size())).string());
    argv[i] = anchored.back().data();
  }
}

// The runtime and the editor with its window shown, as the program starts.
inline void start_editor_window(int& argc, char** argv) {
  anchor_out_file(argc, argv);
  preload_engine();
  platform::runtime_start(argc, argv);
  init_editor_program();
  if (!load_editor_window()) _exit(1);
  open_editor_window();
}

inline void run_benchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// The window goes before the toolkit's own end, which the process does not
// wait for.
[[noreturn]] inline void end_editor_window() {
  unload_editor_window();
  exit_editor_program();
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace editor_bench
