// The Windows stand-ins read the X server's own state, and the shell-free URL opener.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "form_fixture.h"
#include "platform/winapi.h"
#include "test_support.h"

// After the toolkit's headers: Xlib's macros (None, Status, Bool) break them.
#include <X11/Xlib.h>

namespace platform_test {
namespace {

using namespace test_support;

class WinApiTest : public FormFixture {};

TEST_F(WinApiTest, GetAsyncKeyStateFollowsTheServersButtonsAndKeys) {
  struct Case {
    int32_t virtual_key;
    std::function<void()> press, release;
  } cases[] = {
      {1, [] { press_button(1); }, [] { release_button(1); }},
      {2, [] { press_button(3); }, [] { release_button(3); }},
      {0x25, [] { press_key("Left"); }, [] { release_key("Left"); }},
      {0x10, [] { press_key("Shift_R"); }, [] { release_key("Shift_R"); }},
      {0xBA, [] { press_key("semicolon"); }, [] { release_key("semicolon"); }},
  };
  Rect r = screen_rect("图片框2");
  move_pointer(r.x + 20, r.y + 20);
  for (const Case& c : cases) {
    EXPECT_EQ(platform::GetAsyncKeyState(c.virtual_key), 0) << c.virtual_key;
    c.press();
    // No toolkit events were handled in between: the state comes from the server.
    EXPECT_TRUE(platform::GetAsyncKeyState(c.virtual_key) & 0x8000) << c.virtual_key;
    c.release();
    EXPECT_EQ(platform::GetAsyncKeyState(c.virtual_key), 0) << c.virtual_key;
  }
  pump_for(50);
}

TEST_F(WinApiTest, WindowFromPointGivesTheEngineWindowInsideThePictureBox) {
  Rect r = screen_rect("图片框2");
  platform::POINT inside{r.x + 30, r.y + 30};
  EXPECT_EQ(platform::WindowFromPoint(inside), control("图片框2").window_handle());

  // What the engine does: its own connection, a child window of the picture box.
  Display* engine = XOpenDisplay(nullptr);
  ASSERT_TRUE(engine);
  Window surface =
      XCreateSimpleWindow(engine, control("图片框2").window_handle(), 0, 0, 2048, 2048, 0, 0, 0);
  XMapWindow(engine, surface);
  XSync(engine, False);
  EXPECT_EQ(platform::WindowFromPoint(inside), surface);
  // The status bar is no part of the canvas.
  Rect bar = screen_rect("状态条1");
  EXPECT_NE(platform::WindowFromPoint({bar.x + 5, bar.y + 5}), surface);

  move_pointer(inside.x, inside.y);
  platform::POINT cursor{};
  ASSERT_TRUE(platform::GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, inside.x);
  EXPECT_EQ(cursor.y, inside.y);
  // At the pointer's own position the answer is the same.
  EXPECT_EQ(platform::WindowFromPoint(cursor), surface);
  move_pointer(bar.x + 5, bar.y + 5);
  ASSERT_TRUE(platform::GetCursorPos(&cursor));
  const platform::HWND over_bar = platform::WindowFromPoint(cursor);
  EXPECT_NE(over_bar, surface);
  EXPECT_NE(over_bar, 0u);
  // Another program's window over ours is what lies under the pointer.
  Window other = raised_top_level(engine, inside.x - 10, inside.y - 10, 40, 40);
  move_pointer(inside.x, inside.y);
  ASSERT_TRUE(platform::GetCursorPos(&cursor));
  EXPECT_EQ(platform::WindowFromPoint(cursor), other);
  XDestroyWindow(engine, other);
  XDestroyWindow(engine, surface);
  XCloseDisplay(engine);
}

// Outside a timer event every call asks the server afresh.
TEST_F(WinApiTest, PointerAnswersFollowInputAndWindowChangesAtOnce) {
  const Rect r = screen_rect("图片框2");
  platform::POINT cursor{};
  for (int step = 0; step < 6; ++step) {
    const int x = r.x + 10 + step * 7, y = r.y + 10 + step * 5;
    move_pointer(x, y);
    ASSERT_TRUE(platform::GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, x) << step;
    EXPECT_EQ(cursor.y, y) << step;
    press_button(1);
    EXPECT_TRUE(platform::GetAsyncKeyState(1) & 0x8000) << step;
    release_button(1);
    EXPECT_EQ(platform::GetAsyncKeyState(1), 0) << step;
  }

  Display* other = XOpenDisplay(nullptr);
  ASSERT_TRUE(other);
  ASSERT_TRUE(platform::GetCursorPos(&cursor));
  EXPECT_EQ(platform::WindowFromPoint(cursor), control("图片框2").window_handle());
  // A window mapped under the pointer, and then moved away, without the pointer moving.
  Window child =
      XCreateSimpleWindow(other, control("图片框2").window_handle(), 0, 0, 400, 400, 0, 0, 0);
  XMapWindow(other, child);
  XSync(other, False);
  EXPECT_EQ(platform::WindowFromPoint(cursor), child);
  XMoveWindow(other, child, 300, 300);
  XSync(other, False);
  EXPECT_EQ(platform::WindowFromPoint(cursor), control("图片框2").window_handle());
  Window top = raised_top_level(other, cursor.x - 5, cursor.y - 5, 20, 20);
  EXPECT_EQ(platform::WindowFromPoint(cursor), top);

  // A warp sends no input event, and shows all the same.
  warp_pointer(r.x + 3, r.y + 4);
  ASSERT_TRUE(platform::GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, r.x + 3);
  EXPECT_EQ(cursor.y, r.y + 4);
  XDestroyWindow(other, top);
  XDestroyWindow(other, child);
  XCloseDisplay(other);
}

// The calls of one timer event (a tick) may share one pointer answer; none
// lives on into the next timer event, nor past a popup menu shown from it.
TEST_F(WinApiTest, EachTimerEventAsksThePointerAfresh) {
  const Rect r = screen_rect("图片框2");
  std::vector<platform::POINT> first_of_tick;
  on_tick = [&] {
    platform::POINT p{};
    if (platform::GetCursorPos(&p)) first_of_tick.push_back(p);
  };
  for (int step = 0; step < 3; ++step) {
    warp_pointer(r.x + 10 + step * 20, r.y + 10);
    first_of_tick.clear();
    ASSERT_TRUE(pump_until([&] { return !first_of_tick.empty(); }));
    EXPECT_EQ(first_of_tick.front().x, r.x + 10 + step * 20) << step;
  }
  on_tick = nullptr;

  // A popup menu shown from the tick; the pointer is warped while it is open.
  std::unique_ptr<platform::PopupMenu> menu = platform::PopupMenu::create(*form, GBK("菜单"));
  menu->add_entry(GBK("一"), GBK("一"), nullptr);
  bool shown = false;
  platform::POINT after_menu{};
  on_tick = [&] {
    if (shown) return;
    shown = true;
    platform::POINT p{};
    platform::GetCursorPos(&p);
    QTimer::singleShot(300, [&] {
      warp_pointer(r.x + 70, r.y + 30);
      keys("Escape");
    });
    menu->popup();
    platform::GetCursorPos(&after_menu);
  };
  ASSERT_TRUE(pump_until([&] { return after_menu.x != 0; }));
  on_tick = nullptr;
  EXPECT_EQ(after_menu.x, r.x + 70);
  EXPECT_EQ(after_menu.y, r.y + 30);
}

// The tick's question, the window under a still pointer, answered afresh in
// each timer event while windows come and go under it.
TEST_F(WinApiTest, TheWindowUnderAStillPointerIsAskedEachTick) {
  const Rect r = screen_rect("图片框2");
  move_pointer(r.x + 40, r.y + 40);
  platform::HWND under = 0;
  int ticks_seen = 0;
  on_tick = [&] {
    platform::POINT cursor{};
    if (!platform::GetCursorPos(&cursor)) return;
    under = platform::WindowFromPoint(cursor);
    ++ticks_seen;
  };
  auto after_two_ticks = [&] {
    const int from = ticks_seen;
    EXPECT_TRUE(pump_until([&] { return ticks_seen >= from + 2; }));
    return under;
  };
  const platform::HWND box = control("图片框2").window_handle();
  EXPECT_EQ(after_two_ticks(), box);
  Display* other = XOpenDisplay(nullptr);
  ASSERT_TRUE(other);
  Window surface = XCreateSimpleWindow(other, box, 0, 0, 200, 200, 0, 0, 0);
  XMapWindow(other, surface);
  XSync(other, False);
  EXPECT_EQ(after_two_ticks(), surface);
  Window inner = XCreateSimpleWindow(other, surface, 30, 30, 20, 20, 0, 0, 0);
  XMapWindow(other, inner);
  XSync(other, False);
  EXPECT_EQ(after_two_ticks(), inner);
  XMoveWindow(other, inner, 100, 100);
  XSync(other, False);
  EXPECT_EQ(after_two_ticks(), surface);
  XUnmapWindow(other, surface);
  XSync(other, False);
  EXPECT_EQ(after_two_ticks(), box);
  on_tick = nullptr;
  XDestroyWindow(other, surface);
  XCloseDisplay(other);
}

TEST_F(WinApiTest, ActiveWindowIsTheShownMainWindow) {
  ASSERT_TRUE(pump_until([this] { return platform::GetActiveWindow() == form->window_handle(); }));
}

TEST_F(WinApiTest, WorkingSetOfTheWindowsProcess) {
  uint32_t pid = 0;
  // The engine's window is a child of ours; its owner is found through the top level.
  platform::GetWindowThreadProcessId(control("图片框2").window_handle(), &pid);
  ASSERT_EQ(pid, static_cast<uint32_t>(::getpid()));
  platform::HANDLE process = platform::OpenProcess(platform::PROCESS_QUERY_INFORMATION, false, pid);
  ASSERT_NE(process, 0);
  platform::PROCESS_MEMORY_COUNTERS counters{};
  ASSERT_TRUE(platform::GetProcessMemoryInfo(process, &counters, sizeof counters));
  EXPECT_TRUE(platform::CloseHandle(process));
  // A Qt program's resident set: several MiB, and no more than its peak.
  EXPECT_GT(counters.WorkingSetSize, 4u << 20);
  EXPECT_LE(counters.WorkingSetSize, counters.PeakWorkingSetSize);

  // Every failed step leaves zero-filled counters.
  pid = 123;
  platform::GetWindowThreadProcessId(0x7fffffff, &pid);
  EXPECT_EQ(pid, 0u);
  EXPECT_EQ(platform::OpenProcess(platform::PROCESS_QUERY_INFORMATION, false, 0), 0);
  platform::PROCESS_MEMORY_COUNTERS none{};
  EXPECT_FALSE(platform::GetProcessMemoryInfo(0, &none, sizeof none));
  EXPECT_EQ(none.WorkingSetSize, 0u);
}

TEST_F(WinApiTest, ClipboardTextReachesOtherClients) {
  ASSERT_TRUE(platform::set_clipboard_text(GBK("10,20,300,40 图")));
  auto text = clipboard_text(milliseconds(2000), [] { pump(); });
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "10,20,300,40 图");
}

TEST(OpenUrl, AddressIsOneArgumentNeverAShellCommand) {
  TempFolder folder("url");
  // A stand-in opener that records its arguments, one per line.
  std::string opener = folder.file("xdg-open");
  ASSERT_TRUE(
      folder.write("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n"));
  ::chmod(opener.c_str(), 0755);
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (folder.path() + ":" + old_path).c_str(), 1);

  const std::string address = "http://example.com/?a=1;touch " + folder.file("pwned") + "&b=$(id)";
  EXPECT_TRUE(platform::open_url(address));
  std::string recorded;
  wait_until(
      [&] {
        std::ifstream in(opener + ".args");
        std::getline(in, recorded);
        return !recorded.empty();
      },
      milliseconds(2000));
  ::setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(recorded, address);
  EXPECT_FALSE(std::ifstream(folder.file("pwned")).good());
  EXPECT_FALSE(platform::open_url("--help"));  // never passes for an option
}

}  // namespace
}  // namespace platform_test
