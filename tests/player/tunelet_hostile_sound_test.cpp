// Tunelet named a hostile sound on its command line: the window comes as soon
// as it does for a usual sound, nothing plays, and the program's peak memory
// stays within the decoded-sound limit and a little more. Each run has an X
// server of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "hostile_sounds.h"
#include "own_x_server.h"
#include "peak_memory.h"
#include "test_sounds.h"
#include "test_support.h"

namespace player_test {
namespace {

using std::chrono::milliseconds;
using test_support::ChildProcess;
using test_support::OwnXServer;
using test_support::TempFolder;

constexpr double kMostExtraSeconds = 3;
constexpr long kMostPeakMib = 1024 + 200;

using test_support::peak_mib;

struct TuneletRun {
  bool shown = false;
  double seconds = 0;  // from the start to the window
  long peak_mib = 0;   // a second after the window came
  bool played = false;
};

TuneletRun run_tunelet(TempFolder& folder, const std::string& sound, int n) {
  TuneletRun run;
  auto server = OwnXServer::start();
  if (!server) return run;
  const std::string captured = folder.file("capture-" + std::to_string(n) + ".raw");
  const auto start = std::chrono::steady_clock::now();
  auto child = ChildProcess::start(
      TUNELET_PATH, {sound},
      {server->display_env(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + captured},
      folder.path());
  if (!child) return run;
  run.shown =
      test_support::find_window(server->display(), "Tunelet v0.1", milliseconds(30000)) != 0;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A sound that loaded plays at once; give it a moment to be heard.
  std::this_thread::sleep_for(milliseconds(1000));
  run.peak_mib = peak_mib(child->pid());
  Capture capture(captured, kWavRate, 2);
  capture.reload();
  run.played = capture.first_sound() >= 0;
  child->kill();
  return run;
}

TEST(TuneletHostileSound, TheWindowComesAtOnceAndNothingPlays) {
  TempFolder folder("tunelet_hostile");
  const std::string usual = folder.file("tone.wav");
  write_tone_wav(usual, 5, 440);
  const TuneletRun baseline = run_tunelet(folder, usual, 0);
  ASSERT_TRUE(baseline.shown);
  ASSERT_TRUE(baseline.played) << "the usual sound was not heard";
  std::printf("%-45s %7.3f s to the window, peak %5ld MiB\n", "usual WAV", baseline.seconds,
              baseline.peak_mib);

  int n = 1;
  for (const auto& [name, bytes] : hostile_sounds::corpus()) {
    SCOPED_TRACE(name);
    const std::string path = folder.file("hostile-" + std::to_string(n) + ".snd");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const TuneletRun run = run_tunelet(folder, path, n++);
    std::printf("%-45s %7.3f s to the window, peak %5ld MiB\n", name.c_str(), run.seconds,
                run.peak_mib);
    EXPECT_TRUE(run.shown);
    EXPECT_LT(run.seconds, baseline.seconds + kMostExtraSeconds);
    EXPECT_LT(run.peak_mib, kMostPeakMib);
    EXPECT_FALSE(run.played);
  }
}

}  // namespace
}  // namespace player_test
