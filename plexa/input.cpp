// Mouse and keyboard from the X server's state: the engine selects no input
// events on its window, so the host keeps receiving every click and key. The
// raw events it selects on the root window take nothing from anyone: they only
// tell it when an answer asked ahead is out of date.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine.h"
#include "platform/x11_ahead.h"
#include "presenter.h"

namespace plexa {

namespace {

struct Sample {
  char keymap[32] = {};
  unsigned buttons = 0;  // X button masks
  bool active = false;   // the host's window has the focus
};

struct KeymapReply {
  char keys[32] = {};
};

// The server's answers, asked one frame ahead (see platform/x11_ahead.h): the
// host asks for the mouse and the keys every frame.
struct ServerAnswers {
  Display* display = nullptr;  // the connection raw input is selected on
  bool raw_input = false;
  Window pointer_window = 0;
  platform::x11::AskedAhead<platform::x11::PointerReply> pointer;
  platform::x11::AskedAhead<KeymapReply> keymap;
  platform::x11::AskedAhead<Window> focus;
};

struct Input {
  Sample current, previous;
  bool sampled = false;
  uint64_t frame = 0;
  std::chrono::steady_clock::time_point taken;
  Window last_focus = 0;
  bool last_focus_active = false;
  float offscreen_x = 0, offscreen_y = 0;
  ServerAnswers server;
};

Input& input() {
  static Input instance;
  return instance;
}

// The answers of connection `d`, started afresh when the connection changed.
ServerAnswers& answers_for(Display* d) {
  ServerAnswers& server = input().server;
  if (server.display != d) {
    server = ServerAnswers{};
    server.display = d;
    server.raw_input = platform::x11::select_raw_input(d, true);
  }
  return server;
}

// One question's answer: the connection's events are read first, so that an
// answer asked before an input event is not used.
template <typename Answer, typename Ask, typename Take>
Answer kept_answer(Display* d, platform::x11::AskedAhead<Answer>& question, Ask ask, Take take) {
  const bool watched = answers_for(d).raw_input;
  presenter().read_events();
  return question.get(XGetXCBConnection(d), watched, presenter().events_read(), ask, take);
}

platform::x11::PointerReply pointer_on(Display* d, Window window) {
  ServerAnswers& server = answers_for(d);
  if (window != server.pointer_window) {
    server.pointer.forget(XGetXCBConnection(d));
    server.pointer_window = window;
  }
  return kept_answer(
      d, server.pointer,
      [window](xcb_connection_t* conn) { return platform::x11::ask_pointer(conn, window); },
      platform::x11::take_pointer);
}

KeymapReply keymap_of(Display* d) {
  return kept_answer(
      d, answers_for(d).keymap,
      [](xcb_connection_t* conn) { return xcb_query_keymap(conn).sequence; },
      [](xcb_connection_t* conn, unsigned sequence) {
        KeymapReply answer;
        xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(conn, xcb_query_keymap_cookie_t{sequence}, nullptr);
        if (!reply) return answer;
        std::memcpy(answer.keys, reply->keys, sizeof answer.keys);
        std::free(reply);
        return answer;
      });
}

Window focus_of(Display* d) {
  return kept_answer(
      d, answers_for(d).focus,
      [](xcb_connection_t* conn) { return xcb_get_input_focus(conn).sequence; },
      [](xcb_connection_t* conn, unsigned sequence) {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(conn, xcb_get_input_focus_cookie_t{sequence}, nullptr);
        const Window focus = reply ? reply->focus : None;
        std::free(reply);
        return focus;
      });
}

// Windows virtual-key code -> X keysyms (up to two: left and right keys).
struct KeyName {
  int vk;
  KeySym first, second;
  const char* name;
};

const KeyName kKeys[] = {
    {0x08, XK_BackSpace, 0, "Backspace"}, {0x09, XK_Tab, 0, "Tab"},
    {0x0D, XK_Return, XK_KP_Enter, "Enter"}, {0x10, XK_Shift_L, XK_Shift_R, "Shift"},
    {0x11, XK_Control_L, XK_Control_R, "Ctrl"}, {0x12, XK_Alt_L, XK_Alt_R, "Alt"},
    {0x13, XK_Pause, 0, "Pause"}, {0x14, XK_Caps_Lock, 0, "Caps Lock"},
    {0x1B, XK_Escape, 0, "Escape"}, {0x20, XK_space, 0, "Space"},
    {0x21, XK_Prior, 0, "Page Up"}, {0x22, XK_Next, 0, "Page Down"},
    {0x23, XK_End, 0, "End"}, {0x24, XK_Home, 0, "Home"},
    {0x25, XK_Left, 0, "Left Arrow"}, {0x26, XK_Up, 0, "Up Arrow"},
    {0x27, XK_Right, 0, "Right Arrow"}, {0x28, XK_Down, 0, "Down Arrow"},
    {0x2D, XK_Insert, 0, "Insert"}, {0x2E, XK_Delete, 0, "Delete"},
    {0x5B, XK_Super_L, 0, "Left Win"}, {0x5C, XK_Super_R, 0, "Right Win"},
    {0x5D, XK_Menu, 0, "Application"},
    {0x6A, XK_KP_Multiply, 0, "Multiply"}, {0x6B, XK_KP_Add, 0, "Add"},
    {0x6D, XK_KP_Subtract, 0, "Subtract"}, {0x6E, XK_KP_Decimal, 0, "Decimal"},
    {0x6F, XK_KP_Divide, 0, "Divide"}, {0x90, XK_Num_Lock, 0, "Num Lock"},
    {0x91, XK_Scroll_Lock, 0, "Scroll Lock"},
    {0xBA, XK_semicolon, 0, "Semicolon"}, {0xBB, XK_equal, 0, "Equals"},
    {0xBC, XK_comma, 0, "Comma"}, {0xBD, XK_minus, 0, "Minus"},
    {0xBE, XK_period, 0, "Period"}, {0xBF, XK_slash, 0, "Slash"},
    {0xC0, XK_grave, 0, "Grave"}, {0xDB, XK_bracketleft, 0, "Left bracket"},
    {0xDC, XK_backslash, 0, "Backslash"}, {0xDD, XK_bracketright, 0, "Right bracket"},
    {0xDE, XK_apostrophe, 0, "Apostrophe"},
};

// Key names for the codes the table above does not list.
const char* generated_name(int vk) {
  static char buffer[16];
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
    buffer[0] = char(vk);
    buffer[1] = 0;
    return buffer;
  }
  if (vk >= 0x60 && vk <= 0x69) {
    std::snprintf(buffer, sizeof buffer, "Numpad %d", vk - 0x60);
    return buffer;
  }
  if (vk >= 0x70 && vk <= 0x7B) {
    std::snprintf(buffer, sizeof buffer, "F%d", vk - 0x6F);
    return buffer;
  }
  return nullptr;
}

void keysyms_of(int vk, KeySym& first, KeySym& second) {
  first = second = 0;
  if (vk >= '0' && vk <= '9') first = XK_0 + (vk - '0');
  else if (vk >= 'A' && vk <= 'Z') first = XK_a + (vk - 'A');
  else if (vk >= 0x60 && vk <= 0x69) first = XK_KP_0 + (vk - 0x60);
  else if (vk >= 0x70 && vk <= 0x7B) first = XK_F1 + (vk - 0x70);
  else if (vk == 0xA0) first = XK_Shift_L;
  else if (vk == 0xA1) first = XK_Shift_R;
  else if (vk == 0xA2) first = XK_Control_L;
  else if (vk == 0xA3) first = XK_Control_R;
  else if (vk == 0xA4) first = XK_Alt_L;
  else if (vk == 0xA5) first = XK_Alt_R;
  else
    for (const KeyName& k : kKeys)
      if (k.vk == vk) first = k.first, second = k.second;
}

bool ancestor_or_self(Display* d, Window window, Window of) {
  for (int depth = 0; depth < 64 && window; ++depth) {
    if (window == of) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, window, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (window == root) return false;
    window = parent;
  }
  return false;
}

// Keys count only while the host's top-level window is the active one: the
// server's keymap also shows keys typed into other programs.
bool host_is_active(Display* d) {
  Input& in = input();
  const Window focus = focus_of(d);
  if (focus == in.last_focus && focus != 0) return in.last_focus_active;
  const Window top = presenter().top_level();
  bool active = false;
  if (focus != None && focus != PointerRoot && top)
    active = ancestor_or_self(d, focus, top) || ancestor_or_self(d, top, focus);
  in.last_focus = focus;
  in.last_focus_active = active;
  return active;
}

const Sample& sample() {
  Input& in = input();
  const auto now = std::chrono::steady_clock::now();
  const uint64_t frame = frame_number();
  if (in.sampled && in.frame == frame && now - in.taken < std::chrono::milliseconds(5))
    return in.current;
  if (!in.sampled || in.frame != frame) in.previous = in.current;
  in.sampled = true;
  in.frame = frame;
  in.taken = now;
  Sample s;
  Presenter& p = presenter();
  if (Display* d = p.display(); d && p.window()) {
    std::memcpy(s.keymap, keymap_of(d).keys, sizeof s.keymap);
    s.buttons = pointer_on(d, p.window()).mask;
    s.active = host_is_active(d);
  }
  in.current = s;
  return in.current;
}

bool key_in(const Sample& s, int vk) {
  if (!s.active) return false;
  switch (vk) {
    case 0x01: return s.buttons & Button1Mask;
    case 0x02: return s.buttons & Button3Mask;
    case 0x04: return s.buttons & Button2Mask;
    default: break;
  }
  Display* d = presenter().display();
  if (!d) return false;
  KeySym first, second;
  keysyms_of(vk, first, second);
  for (KeySym sym : {first, second}) {
    if (!sym) continue;
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (code && (s.keymap[code / 8] & (1 << (code % 8)))) return true;
  }
  return false;
}

}  // namespace

void input_reset() { input() = Input{}; }

}  // namespace plexa

using namespace plexa;

extern "C" {

void Input_GetMousePos_e(EngineHandle e, float* x, float* y) {
  if (!engine_for(e)) return;
  Presenter& p = presenter();
  float px = input().offscreen_x, py = input().offscreen_y;
  if (Display* d = p.display(); d && p.window()) {
    // The window is as large as the surface: window pixels are surface pixels.
    if (const platform::x11::PointerReply pointer = pointer_on(d, p.window()); pointer.same_screen) {
      px = float(pointer.x);
      py = float(pointer.y);
    }
  }
  if (x) *x = px;
  if (y) *y = py;
}

void Input_SetMousePos_e(EngineHandle e, float x, float y) {
  if (!engine_for(e)) return;
  Presenter& p = presenter();
  if (Display* d = p.display(); d && p.window()) {
    XWarpPointer(d, None, p.window(), 0, 0, 0, 0, int(x), int(y));
    XFlush(d);
    // A warp sends no raw event: the answers asked before it are out of date.
    input().server.pointer.forget(XGetXCBConnection(d));
  } else {
    input().offscreen_x = x;
    input().offscreen_y = y;
  }
}

// Wheel turns arrive only as button events, which the engine leaves to the host.
int32_t Input_GetMouseWheel_e(EngineHandle e) { return 0; }

int32_t Input_GetKeyState_e(int32_t key) { return key_in(sample(), key) ? 1 : 0; }

int32_t Input_KeyDown_e(EngineHandle e, int32_t key) {
  if (!engine_for(e)) return 0;
  const Sample& now = sample();
  return key_in(now, key) && !key_in(input().previous, key);
}

int32_t Input_KeyUp_e(EngineHandle e, int32_t key) {
  if (!engine_for(e)) return 0;
  const Sample& now = sample();
  return !key_in(now, key) && key_in(input().previous, key);
}

int32_t System_Input_GetKey(EngineHandle e) {
  if (!engine_for(e)) return 0;
  const Sample& now = sample();
  for (int vk = 1; vk < 0xFF; ++vk)
    if (key_in(now, vk) && !key_in(input().previous, vk)) return vk;
  return 0;
}

int32_t System_Input_IsMouseOver(EngineHandle e) {
  if (!engine_for(e)) return 0;
  Presenter& p = presenter();
  Display* d = p.display();
  if (!d || !p.window()) return 0;
  // Follow the pointer down from the root to the deepest window under it.
  Window current = DefaultRootWindow(d);
  for (int depth = 0; depth < 64; ++depth) {
    Window root = 0, child = 0;
    int rx, ry, wx, wy;
    unsigned mask;
    if (!XQueryPointer(d, current, &root, &child, &rx, &ry, &wx, &wy, &mask) || !child) break;
    current = child;
  }
  return current == p.window() ? 1 : 0;
}

const char* System_Input_GetKeyName(EngineHandle e, int32_t key) {
  if (!engine_for(e)) return nullptr;
  switch (key) {
    case 0x01: return "Left Mouse Button";
    case 0x02: return "Right Mouse Button";
    case 0x04: return "Middle Mouse Button";
    default: break;
  }
  for (const KeyName& k : kKeys)
    if (k.vk == key) return k.name;
  if (const char* name = generated_name(key)) return name;
  return "?";
}

}  // extern "C"
