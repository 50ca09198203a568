// Plankard ended from outside: its X server goes away, or an X connection of
// the program is cut (as xkill does): the window's, or the engine's, which the
// next drawing tick finds broken (no tick runs while a menu is open). Qt or
// Xlib then ends the program with exit(), with or without a popup menu open;
// that must be a normal exit, never a crash.
#include <gtest/gtest.h>

#include "own_x_server.h"
#include "test_support.h"

namespace {

using std::chrono::milliseconds;
using test_support::ChildProcess;
using test_support::find_window;
using test_support::move_pointer;
using test_support::OwnXServer;
using test_support::press_button;
using test_support::release_button;
using test_support::window_rect;

enum class Cut { Server, WindowClient, EngineClient };

// Right-click on the empty canvas opens 背景菜单; true once it shows.
bool open_background_menu(OwnXServer& server, ChildProcess& child, Window top) {
  const auto place = window_rect(server.display(), static_cast<uint32_t>(top));
  if (!place) return false;
  move_pointer(server.display(), place->x + 100, place->y + 100);
  press_button(server.display(), 3);
  const bool popped = child.wait_for_line("popup menu [背景菜单]", milliseconds(5000)).has_value();
  release_button(server.display(), 3);
  return popped && server.other_top_level(top) != 0;
}

TEST(PlankardEnding, LosingTheServerOrAConnectionIsANormalExitWithOrWithoutAMenuOpen) {
  struct Case {
    const char* what;
    Cut cut;
  };
  const Case cases[] = {
      {"the X server goes away", Cut::Server},
      {"the window's X connection is killed", Cut::WindowClient},
      {"the engine's X connection is killed", Cut::EngineClient},
  };
  for (bool menu_open : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (menu_open ? ", a menu open" : ""));
      auto server = OwnXServer::start();
      ASSERT_TRUE(server);
      auto child = ChildProcess::start(PLANKARD_PATH, {}, {server->display_env()});
      ASSERT_TRUE(child);
      const Window top = find_window(server->display(), "Plankard v0.2");
      ASSERT_NE(top, 0u) << child->stderr_text();
      const Window engine = server->foreign_child(top);
      ASSERT_NE(engine, 0u) << "no engine window on the canvas";
      if (menu_open) {
        ASSERT_TRUE(open_background_menu(*server, *child, top)) << child->stderr_text();
      }

      if (c.cut == Cut::Server) server->stop();
      if (c.cut == Cut::WindowClient) server->kill_client(top);
      if (c.cut == Cut::EngineClient) {
        server->kill_client(engine);
        if (menu_open) test_support::keys(server->display(), "Escape");
        // A still canvas is not drawn again: move over it so the next tick draws.
        const auto place = window_rect(server->display(), static_cast<uint32_t>(top));
        if (place) move_pointer(server->display(), place->x + 40, place->y + 60);
      }
      const std::optional<int> code = child->wait_exit(milliseconds(20000));
      ASSERT_TRUE(code) << "still running";
      EXPECT_LT(*code, 128) << "ended by signal " << *code - 128 << "\n" << child->stderr_text();
    }
  }
}

}  // namespace
