// Tunelet ended from outside while it plays: its X server goes away, or its
// connection is cut (as xkill does). Qt or Xlib then ends the program with
// exit(); that must be a normal exit, never a crash. The engine's own connection
// may go first: the player only plays sound through it, so it plays on.
#include <gtest/gtest.h>

#include "own_x_server.h"
#include "test_sounds.h"
#include "test_support.h"

namespace player_test {
namespace {

using std::chrono::milliseconds;
using test_support::ChildProcess;
using test_support::OwnXServer;
using test_support::TempFolder;

enum class Cut { Server, WindowClient, EngineClient };

TEST(TuneletEnding, LosingTheServerOrAConnectionWhilePlayingIsANormalExit) {
  struct Case {
    const char* what;
    std::vector<Cut> cuts;
  };
  const Case cases[] = {
      {"the X server goes away", {Cut::Server}},
      {"the window's X connection is killed", {Cut::WindowClient}},
      {"the engine's X connection is killed, then the server goes",
       {Cut::EngineClient, Cut::Server}},
  };
  TempFolder folder("tunelet_ending");
  const std::string sound = folder.file("tone.wav");
  write_tone_wav(sound, 30, 440);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = OwnXServer::start();
    ASSERT_TRUE(server);
    const std::string captured = folder.file("capture-" + std::to_string(&c - cases) + ".raw");
    auto child = ChildProcess::start(
        TUNELET_PATH, {sound},
        {server->display_env(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + captured,
         std::string("LD_PRELOAD=") + EXIT_WAITS_FOR_AUDIO_PATH},
        folder.path());
    ASSERT_TRUE(child);
    const Window top = test_support::find_window(server->display(), "Tunelet v0.1");
    ASSERT_NE(top, 0u) << child->stderr_text();
    const Window engine = server->foreign_child(top);
    ASSERT_NE(engine, 0u) << "no engine window in the player's window";

    Capture capture(captured, kWavRate, 2);
    test_support::wait_until(
        [&] {
          capture.reload();
          return capture.first_sound() >= 0;
        },
        milliseconds(10000));
    ASSERT_GE(capture.first_sound(), 0) << "the sound never played";

    for (Cut cut : c.cuts) {
      if (cut == Cut::Server) server->stop();
      if (cut == Cut::WindowClient) server->kill_client(top);
      if (cut == Cut::EngineClient) server->kill_client(engine);
    }
    const std::optional<int> code = child->wait_exit(milliseconds(20000));
    ASSERT_TRUE(code) << "still running";
    EXPECT_LT(*code, 128) << "ended by signal " << *code - 128 << "\n" << child->stderr_text();
  }
}

}  // namespace
}  // namespace player_test
