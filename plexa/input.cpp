// Mouse and keyboard from the X server's state: the engine selects no input
// events on its window, so the host keeps receiving every click and key.
//
// Every call asks the server, but within one scene the first call's answer
// serves the rest: a host's frame reads the mouse and many keys, and one
// round trip (the pointer, the keymap and the focus asked together) answers
// them all. No answer outlives the scene it was asked in.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine.h"
#include "presenter.h"
#include "scene.h"
#include "virtual_keys.h"
#include "window_tree.h"

namespace plexa {

namespace {

struct Sample {
  char keymap[32] = {};
  unsigned buttons = 0;    // X button masks
  bool active = false;     // the host's window has the focus
  bool on_screen = false;  // the pointer is on the engine window's screen
  int x = 0, y = 0;        // the pointer on the engine window
};

struct Input {
  Sample current, previous;
  bool sampled = false;
  uint64_t frame = 0;  // frame_number() when current was taken
  uint64_t scene = 0;  // scene_serial() of the scene it was taken in, 0 outside one
  Window last_focus = 0;
  bool last_focus_active = false;
  float offscreen_x = 0, offscreen_y = 0;
};

Input& input() {
  static Input instance;
  return instance;
}

// Key names for the codes the named keys do not list.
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

bool ancestor_or_self(Display* d, Window window, Window of) {
  bool found = false;
  window_tree::walk_up(
      d, window,
      [&](Window current) {
        found = current != 0 && current == of;
        return current != 0 && !found;
      },
      [](Window current, window_tree::Parentage up) { return current != up.root; });
  return found;
}

// Keys count only while the host's top-level window is the active one: the
// server's keymap also shows keys typed into other programs.
bool host_is_active(Display* d, Window focus) {
  Input& in = input();
  if (focus == in.last_focus && focus != 0) return in.last_focus_active;
  const Window top = presenter().top_level();
  bool active = false;
  if (focus != None && focus != PointerRoot && top)
    active = ancestor_or_self(d, focus, top) || ancestor_or_self(d, top, focus);
  in.last_focus = focus;
  in.last_focus_active = active;
  return active;
}

// The three questions sent together, then their three replies read.
Sample ask_server(Display* d, Window window) {
  xcb_connection_t* c = XGetXCBConnection(d);
  const xcb_query_keymap_cookie_t keymap = xcb_query_keymap(c);
  const xcb_query_pointer_cookie_t pointer =
      xcb_query_pointer(c, static_cast<xcb_window_t>(window));
  const xcb_get_input_focus_cookie_t focus = xcb_get_input_focus(c);
  Sample s;
  if (xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(c, keymap, nullptr)) {
    std::memcpy(s.keymap, reply->keys, sizeof s.keymap);
    std::free(reply);
  }
  if (xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, pointer, nullptr)) {
    s.buttons = reply->mask;
    s.on_screen = reply->same_screen != 0;
    s.x = reply->win_x;
    s.y = reply->win_y;
    std::free(reply);
  }
  Window focus_window = None;
  if (xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, focus, nullptr)) {
    focus_window = reply->focus;
    std::free(reply);
  }
  s.active = host_is_active(d, focus_window);
  return s;
}

const Sample& sample() {
  Input& in = input();
  if (in.sampled && in.scene != 0 && scene_active() && in.scene == scene_serial())
    return in.current;
  const uint64_t frame = frame_number();
  if (!in.sampled || in.frame != frame) in.previous = in.current;
  Sample s;
  Presenter& p = presenter();
  if (Display* d = p.display(); d && p.window()) s = ask_server(d, p.window());
  in.current = s;
  in.sampled = true;
  in.frame = frame;
  in.scene = scene_active() ? scene_serial() : 0;
  return in.current;
}

bool key_in(const Sample& s, int vk) {
  if (!s.active) return false;
  switch (vk) {
    case 0x01:
      return s.buttons & Button1Mask;
    case 0x02:
      return s.buttons & Button3Mask;
    case 0x04:
      return s.buttons & Button2Mask;
    default:
      break;
  }
  Display* d = presenter().display();
  if (!d) return false;
  const virtual_keys::KeySyms syms = virtual_keys::keysyms_of(vk);
  for (KeySym sym : {syms.first, syms.second}) {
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
  // The window is as large as the surface: window pixels are surface pixels.
  if (p.display() && p.window()) {
    if (const Sample& s = sample(); s.on_screen) {
      px = float(s.x);
      py = float(s.y);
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
    input().scene = 0;  // the pointer moved: the scene's answer is out of date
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
  const auto child_under_pointer = [d](Window current, int) -> std::optional<Window> {
    Window root = 0, child = 0;
    int rx, ry, wx, wy;
    unsigned mask;
    return XQueryPointer(d, current, &root, &child, &rx, &ry, &wx, &wy, &mask) ? child : 0;
  };
  const std::optional<Window> deepest =
      window_tree::walk_down(DefaultRootWindow(d), child_under_pointer);
  return deepest == p.window() ? 1 : 0;
}

const char* System_Input_GetKeyName(EngineHandle e, int32_t key) {
  if (!engine_for(e)) return nullptr;
  switch (key) {
    case 0x01:
      return "Left Mouse Button";
    case 0x02:
      return "Right Mouse Button";
    case 0x04:
      return "Middle Mouse Button";
    default:
      break;
  }
  for (const virtual_keys::NamedKey& k : virtual_keys::kNamedKeys)
    if (k.vk == key) return k.name;
  if (const char* name = generated_name(key)) return name;
  return "?";
}

}  // extern "C"
