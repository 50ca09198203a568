// The engine's window inside a host window on a real X server, driven by XTest.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "engine_fixture.h"
#include "wait_until.h"
#include "x_input.h"
#include "x_screen.h"
#include "x_windows.h"

// Xlib's macros (None, Bool, Status) after gtest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace plexa_test;
using namespace std::chrono_literals;
using test_support::press_button;
using test_support::press_key;
using test_support::read_pixel;
using test_support::release_button;
using test_support::release_key;

namespace {

// The host's place on the root window; a surface point is found on screen by adding kHostX and
// kHostY, so surface (110, 30) is screen (150, 60).
constexpr int kHostX = 40, kHostY = 30, kHostW = 300, kHostH = 200;

// Each test gets its own X connection and a raised, focused top-level host window; the engine
// exists only after start_engine, and TearDown shuts it down before closing the connection.
class HostWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("PLEXA_OFFSCREEN");
    display_ = XOpenDisplay(nullptr);
    // With no display the test is skipped; TearDown then finds display_ null and e still 0, and
    // does nothing.
    if (!display_) GTEST_SKIP() << "no X display";
    host_ = make_window(kHostX, kHostY, kHostW, kHostH);
    // The keyboard tests expect keys to count only while the host has the focus.
    focus(host_);
  }

  void TearDown() override {
    if (e) {
      System_Shutdown_e(e);
      Release_e(e);
    }
    if (display_) XCloseDisplay(display_);
  }

  Window make_window(int x, int y, int w, int h) {
    return test_support::raised_top_level(display_, x, y, w, h, 0x404040);
  }

  void focus(Window w) {
    // XSync makes sure the focus change has reached the server before the test presses any keys.
    XSetInputFocus(display_, w, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  // A parent of 0 gives a top-level window. width and height set the surface size, which may be
  // larger than the host, as 2048 is against a 300 x 200 host.
  void start_engine(uint32_t parent, int width, int height, const std::string& title = "") {
    e = _Interface_Get();
    System_SetState_h(e, PLEXA_PARENT_WINDOW, parent);
    System_SetState_i(e, PLEXA_SCREEN_WIDTH, width);
    System_SetState_i(e, PLEXA_SCREEN_HEIGHT, height);
    if (!title.empty()) System_SetState_s(e, PLEXA_TITLE, title.c_str());
    ASSERT_TRUE(System_Initiate_e(e, 0, 1)) << System_GetErrorMessage(e);
    XSync(display_, False);
  }

  // A red_box_x of -1 draws no box. A red_box_x of 100 covers surface x 100 to 130 and y 20 to 50,
  // so screen pixel (kHostX + 110, kHostY + 30) turns red.
  void frame(uint32_t background, int red_box_x = -1) {
    ASSERT_TRUE(Gfx_BeginScene_e(e, 0));
    Gfx_Clear_e(e, background);
    if (red_box_x >= 0) {
      const SpriteHandle s = sprite();
      Spr_RenderStretch_e(s, float(red_box_x), 20, float(red_box_x + 30), 50);
    }
    Gfx_EndScene_e(e);
    XSync(display_, False);
  }

  // The red sprite is made on first use and reused by every later frame of the test.
  SpriteHandle sprite() {
    if (!sprite_) {
      sprite_ = Spr_Interface_Get(0, 0, 0, 0, 0);
      Spr_SetColor_e(sprite_, 0xFFFF0000, -1);
    }
    return sprite_;
  }

  // A pixel of the screen, as the X server shows it.
  uint32_t screen_pixel(int x, int y) { return read_pixel(display_, x, y).value_or(0xFFFFFFFF); }

  void button(int number, bool down) {
    if (down)
      press_button(display_, number);
    else
      release_button(display_, number);
  }

  void key(const char* keysym_name, bool down) {
    if (down)
      press_key(display_, keysym_name);
    else
      release_key(display_, keysym_name);
  }

  // e stays 0 until start_engine runs, and TearDown checks it.
  Display* display_ = nullptr;
  Window host_ = 0;
  EngineHandle e = 0;
  SpriteHandle sprite_ = 0;
};

TEST_F(HostWindow, ChildWindowShowsTheSurfaceAndTakesNoInput) {
  XSelectInput(display_, host_, ButtonPressMask);
  // The host asks for ButtonPress, so the click later in this test can be caught there.
  start_engine(uint32_t(host_), 2048, 2048);
  const Window engine_window = System_GetState_h(e, PLEXA_WINDOW);
  ASSERT_NE(engine_window, 0u);
  Window root, parent, *children;
  unsigned count;
  ASSERT_TRUE(XQueryTree(display_, engine_window, &root, &parent, &children, &count));
  if (children) XFree(children);
  EXPECT_EQ(parent, host_);

  frame(0xFF0000FF, 100);
  // Pixels are compared as 0xRRGGBB with no alpha, so the background 0xFF0000FF reads as 0x0000FF.
  EXPECT_EQ(screen_pixel(kHostX + 10, kHostY + 10), 0x0000FFu);
  EXPECT_EQ(screen_pixel(kHostX + 110, kHostY + 30), 0xFF0000u);
  EXPECT_EQ(screen_pixel(kHostX + kHostW + 5, kHostY + 10), 0u);  // clipped by the host

  // Once it has drawn and read its input, nobody selects clicks, keys or
  // motion on its window and none is held back there: they go on to the host.
  float x, y;
  // Both input calls come first, so the masks below are checked after the engine has read its
  // input.
  Input_GetMousePos_e(e, &x, &y);
  Input_GetKeyState_e(0x01);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display_, engine_window, &attributes));
  EXPECT_EQ(attributes.width, 2048);
  const long input =
      ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | PointerMotionMask;
  // all_event_masks is the union of every client's selection on the window; a zero
  // do_not_propagate_mask lets events go on up to the host.
  EXPECT_EQ(attributes.all_event_masks & input, 0);
  EXPECT_EQ(attributes.do_not_propagate_mask & input, 0);

  // A click on the surface reaches the host, from the engine's window.
  test_support::move_pointer(display_, kHostX + 50, kHostY + 50);
  button(1, true);
  button(1, false);
  XEvent event{};
  // XCheckWindowEvent only looks at events already queued, so it is polled for up to 2 s.
  test_support::wait_until(
      [&] { return XCheckWindowEvent(display_, host_, ButtonPressMask, &event); }, 2s);
  ASSERT_EQ(event.type, ButtonPress);
  // The press is reported on the host, with the engine's window as the child the pointer was in.
  EXPECT_EQ(event.xbutton.subwindow, engine_window);
}

// An unchanged frame is not shown again; a changed one shows what changed.
TEST_F(HostWindow, OnlyChangedFramesArePresented) {
  start_engine(uint32_t(host_), 400, 300);
  const Window engine_window = System_GetState_h(e, PLEXA_WINDOW);
  frame(0xFF0000FF, 100);
  // Paint over the engine's window behind its back.
  GC gc = XCreateGC(display_, engine_window, 0, nullptr);
  XSetForeground(display_, gc, 0x00FF00);
  XFillRectangle(display_, engine_window, gc, 0, 0, 400, 300);
  XFreeGC(display_, gc);
  XSync(display_, False);
  frame(0xFF0000FF, 100);
  // The repeated identical frame must leave the green in place.
  EXPECT_EQ(screen_pixel(kHostX + 110, kHostY + 30), 0x00FF00u);
  frame(0xFF0000FF, 150);  // the box moves: old and new places are shown again
  EXPECT_EQ(screen_pixel(kHostX + 110, kHostY + 30), 0x0000FFu);
  EXPECT_EQ(screen_pixel(kHostX + 160, kHostY + 30), 0xFF0000u);
  EXPECT_EQ(screen_pixel(kHostX + 5, kHostY + 150), 0x00FF00u);  // untouched
}

TEST_F(HostWindow, WithoutSharedMemoryImagesAreSentPlainly) {
  // PLEXA_NO_SHM is set only around the start, so the test expects the plain path to stay in use
  // after the variable is removed.
  setenv("PLEXA_NO_SHM", "1", 1);
  start_engine(uint32_t(host_), 400, 300);
  unsetenv("PLEXA_NO_SHM");
  frame(0xFF00FF00, 100);
  EXPECT_EQ(screen_pixel(kHostX + 10, kHostY + 10), 0x00FF00u);
  frame(0xFF00FF00, 200);
  // After the box moves from 100 to 200, its old place must show green again.
  EXPECT_EQ(screen_pixel(kHostX + 110, kHostY + 30), 0x00FF00u);
  EXPECT_EQ(screen_pixel(kHostX + 210, kHostY + 30), 0xFF0000u);
}

TEST_F(HostWindow, PointerIsRelativeToTheEngineWindow) {
  start_engine(uint32_t(host_), 2048, 2048);
  test_support::move_pointer(display_, kHostX + 57, kHostY + 43);
  float x = -1, y = -1;
  Input_GetMousePos_e(e, &x, &y);
  // The pointer at screen (97, 73) is reported as surface (57, 43).
  EXPECT_EQ(x, 57.0f);
  EXPECT_EQ(y, 43.0f);
  EXPECT_EQ(System_Input_IsMouseOver(e) & 1, 1);
  test_support::move_pointer(display_, kHostX + kHostW + 20, kHostY + 10);
  Input_GetMousePos_e(e, &x, &y);
  // To the right of the host, x is still given relative to the engine window (320), but bit 0 of
  // IsMouseOver clears.
  EXPECT_EQ(x, float(kHostW + 20));
  EXPECT_EQ(System_Input_IsMouseOver(e) & 1, 0);

  Input_SetMousePos_e(e, 30, 40);  // warps the pointer, in surface pixels
  Window root, child;
  int root_x = 0, root_y = 0, wx, wy;
  unsigned mask;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &wx, &wy,
                &mask);
  // Surface (30, 40) lands at screen (70, 70).
  EXPECT_EQ(root_x, kHostX + 30);
  EXPECT_EQ(root_y, kHostY + 40);
}

// Outside a scene every call asks the server; within a scene the first call's
// answer serves the others, and the next scene asks again. A warp by another
// program, which sends no input event, shows as soon as any other change.
TEST_F(HostWindow, EveryCallOrSceneAsksTheServerAfresh) {
  start_engine(uint32_t(host_), 2048, 2048);
  float x = -1, y = -1;
  // Each step moves the pointer and the button outside any scene, and each call must see the
  // change; at step 5 the pointer is at screen (95, 70), which is surface (55, 40).
  for (int step = 0; step < 6; ++step) {
    test_support::move_pointer(display_, kHostX + 10 + step * 9, kHostY + 20 + step * 4);
    Input_GetMousePos_e(e, &x, &y);
    EXPECT_EQ(x, float(10 + step * 9)) << step;
    EXPECT_EQ(y, float(20 + step * 4)) << step;
    button(1, true);
    EXPECT_NE(Input_GetKeyState_e(0x01), 0) << step;
    button(1, false);
    EXPECT_EQ(Input_GetKeyState_e(0x01), 0) << step;
  }
  const int pointer_x = kHostX + 10 + 5 * 9, pointer_y = kHostY + 20 + 5 * 4;
  // The host moves by (7, 3) while the pointer stays put, so the reported position becomes (48,
  // 37).
  XMoveWindow(display_, host_, kHostX + 7, kHostY + 3);
  XSync(display_, False);
  Input_GetMousePos_e(e, &x, &y);
  EXPECT_EQ(x, float(pointer_x - kHostX - 7));
  EXPECT_EQ(y, float(pointer_y - kHostY - 3));

  test_support::warp_pointer(display_, kHostX + 107, kHostY + 103);
  Input_GetMousePos_e(e, &x, &y);
  // The host is now at (47, 33), so the warp to screen (147, 133) reads as (100, 100).
  EXPECT_EQ(x, 100.0f);
  EXPECT_EQ(y, 100.0f);

  for (int scene = 0; scene < 3; ++scene) {
    ASSERT_TRUE(Gfx_BeginScene_e(e, 0));
    Input_GetMousePos_e(e, &x, &y);
    // Each warp comes after EndScene, so scene 0 reads 100, then 105 and 110, from warps to screen
    // x 152 and 157.
    EXPECT_EQ(x, float(100 + scene * 5)) << scene;
    EXPECT_EQ(Input_GetKeyState_e(0x01), 0) << scene;
    Gfx_EndScene_e(e);
    test_support::warp_pointer(display_, kHostX + 112 + scene * 5, kHostY + 103);
  }
}

TEST_F(HostWindow, ButtonsAndArrowKeysWhileTheHostIsActive) {
  start_engine(uint32_t(host_), 400, 300);
  test_support::move_pointer(display_, kHostX + 20, kHostY + 20);
  struct ButtonCase {
    int x_button;
    int key;
  };
  // X buttons 1, 3 and 2 map to codes 0x01, 0x02 and 0x04, so the right button is X's 3.
  for (ButtonCase c : {ButtonCase{1, 0x01}, ButtonCase{3, 0x02}, ButtonCase{2, 0x04}}) {
    button(c.x_button, true);
    EXPECT_NE(Input_GetKeyState_e(c.key), 0) << c.key;
    button(c.x_button, false);
    EXPECT_EQ(Input_GetKeyState_e(c.key), 0) << c.key;
  }
  struct KeyCase {
    const char* keysym_name;
    int key;
  };
  for (KeyCase c : {KeyCase{"Left", 0x25},
                    {"Up", 0x26},
                    {"Right", 0x27},
                    {"Down", 0x28},
                    {"a", 'A'},
                    {"Escape", 0x1B},
                    {"F5", 0x74}}) {
    // A frame before each press starts the test from a fresh frame, so KeyDown reports only the
    // press made in this frame.
    frame(0xFF000000);
    key(c.keysym_name, true);
    EXPECT_NE(Input_GetKeyState_e(c.key), 0) << c.key;
    EXPECT_EQ(Input_KeyDown_e(e, c.key), 1) << c.key;
    frame(0xFF000000);
    EXPECT_EQ(Input_KeyDown_e(e, c.key), 0) << "an edge lasts one frame";
    key(c.keysym_name, false);
    // The release is reported by KeyUp only after a frame has passed.
    frame(0xFF000000);
    EXPECT_EQ(Input_GetKeyState_e(c.key), 0) << c.key;
    EXPECT_EQ(Input_KeyUp_e(e, c.key), 1) << c.key;
  }
}

TEST_F(HostWindow, KeysHeldForAnotherWindowDoNotCount) {
  start_engine(uint32_t(host_), 400, 300);
  const Window other = make_window(500, 400, 100, 100);
  // Left is held while another window has the focus, so it must not count; once the host has the
  // focus again, the same held key does.
  focus(other);
  key("Left", true);
  EXPECT_EQ(Input_GetKeyState_e(0x25), 0);
  focus(host_);
  EXPECT_NE(Input_GetKeyState_e(0x25), 0);
  key("Left", false);
  XDestroyWindow(display_, other);
}

TEST_F(HostWindow, DrawingGoesOnQuietlyWhenTheHostGoesAway) {
  start_engine(uint32_t(host_), 400, 300);
  frame(0xFF0000FF, 10);
  XDestroyWindow(display_, host_);
  XSync(display_, False);
  // After the host is destroyed, frames and input calls must go on without failing, and
  // PLEXA_WINDOW then reads 0.
  for (int i = 0; i < 3; ++i) frame(0xFF00FF00, 20 + i);
  float x, y;
  Input_GetMousePos_e(e, &x, &y);
  Input_GetKeyState_e(0x25);
  EXPECT_EQ(System_GetState_h(e, PLEXA_WINDOW), 0u) << "the engine has let go of its window";
}

TEST_F(HostWindow, WithoutParentATopLevelWindowTitledByTheState) {
  // The title is given as gbk() returns it, and it must come back from _NET_WM_NAME as the UTF-8
  // text of the literal.
  start_engine(0, 120, 80, gbk("引擎 窗口"));
  const Window engine_window = System_GetState_h(e, PLEXA_WINDOW);
  ASSERT_NE(engine_window, 0u);
  Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* value = nullptr;
  // The length 256 counts 32-bit units, so up to 1024 bytes of the name are read.
  ASSERT_EQ(XGetWindowProperty(display_, engine_window, name, 0, 256, False, utf8, &type, &format,
                               &items, &after, &value),
            Success);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value), items), "引擎 窗口");
  XFree(value);
}

}  // namespace
