// Loaded into Tunelet (LD_PRELOAD) by the ending tests. Its exit hook is
// registered before the program makes any of its function-local statics, so it
// runs after all of their destructors; there it waits, up to 2 s, while SDL's
// audio thread still runs. A thread left mixing what those destructors freed
// then shows its fault every time rather than now and then.
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

bool audio_thread_runs() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return false;
  bool found = false;
  while (dirent* task = readdir(tasks)) {
    std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) found = true;
  }
  closedir(tasks);
  return found;
}

void wait_while_audio_runs() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (audio_thread_runs() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

__attribute__((constructor)) void install() { std::atexit(wait_while_audio_runs); }

}  // namespace
