// Hostile sounds through the engine, each loaded in a child process of its own
// so that the load's time and peak memory are its own: it must end at once,
// load nothing, and stay within the decoded-sound limit and a little more.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine_fixture.h"
#include "hostile_media.h"
#include "hostile_sounds.h"
#include "peak_memory.h"

using namespace plexa_test;

namespace {

constexpr double kMostSeconds = 3;
constexpr long kMostPeakMib = 1024 + 200;  // the decoded-sound limit and a little more

using test_support::peak_mib;

struct Load {
  bool ended = false;    // false: killed when it had not ended after a while
  bool started = false;  // the engine started in the child
  bool loaded = false;   // from bytes or from the file
  double seconds = 0;    // both loads
  long base_mib = 0;     // peak before the loads
  long peak_mib = 0;     // peak after them
};

// Loads the bytes with Effect_Load_c and, as a file, with Effect_Load, in a
// fresh child with an engine of its own.
Load load_in_child(const std::vector<uint8_t>& bytes) {
  const std::string path = temp_path("hostile.snd");
  write_file(path, bytes);
  int report[2];
  if (pipe(report) != 0) return {};
  std::fflush(stdout);  // or the child prints it again
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    // Should the load run away, it must not take the machine with it.
    const rlimit most = {rlim_t(6) << 30, rlim_t(6) << 30};
    setrlimit(RLIMIT_AS, &most);
    setenv("PLEXA_OFFSCREEN", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Load load;
    const EngineHandle e = _Interface_Get();
    System_SetState_i(e, PLEXA_SCREEN_WIDTH, 16);
    System_SetState_i(e, PLEXA_SCREEN_HEIGHT, 16);
    System_SetState_b(e, PLEXA_USE_SOUND, true);
    load.started = System_Initiate_e(e, 0, 1);
    load.base_mib = peak_mib();
    const auto start = std::chrono::steady_clock::now();
    load.loaded = Effect_Load_c_e(e, bytes.data(), int32_t(bytes.size())) != 0;
    load.loaded |= Effect_Load_e(e, path.c_str()) != 0;
    load.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    load.peak_mib = peak_mib();
    load.ended = true;
    (void)!write(report[1], &load, sizeof load);
    _exit(0);
  }
  close(report[1]);
  Load load;
  pollfd ready = {report[0], POLLIN, 0};
  if (child > 0 && poll(&ready, 1, 15000) == 1 &&
      read(report[0], &load, sizeof load) == sizeof load) {
    waitpid(child, nullptr, 0);
  } else if (child > 0) {
    load = {};
    load.peak_mib = peak_mib(std::to_string(child));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  close(report[0]);
  return load;
}

TEST(HostileSound, EachLoadsAsZeroAtOnceWithinTheMemoryLimit) {
  for (const auto& [name, bytes] : hostile_sounds::corpus()) {
    SCOPED_TRACE(name);
    const Load load = load_in_child(bytes);
    EXPECT_TRUE(load.ended) << "still loading after 15 s, peak " << load.peak_mib << " MiB";
    if (!load.ended) continue;
    ASSERT_TRUE(load.started);
    std::printf("%-45s %7.3f s, peak %5ld MiB (%ld before the loads)\n", name.c_str(), load.seconds,
                load.peak_mib, load.base_mib);
    EXPECT_FALSE(load.loaded);
    EXPECT_LT(load.seconds, kMostSeconds);
    EXPECT_LT(load.peak_mib, kMostPeakMib);
  }
}

// The same readers pass files a recording has.
TEST(HostileSound, UsualSoundsStillLoadInAChild) {
  const std::vector<std::vector<uint8_t>> usual = {wav_bytes(0.5, 440, 22050),
                                                   hostile_sounds::midi_notes(500000, 2, 480)};
  for (const auto& bytes : usual) {
    const Load load = load_in_child(bytes);
    ASSERT_TRUE(load.ended);
    EXPECT_TRUE(load.loaded);
  }
}

}  // namespace
