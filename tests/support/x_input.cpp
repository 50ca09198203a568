/*
 * Turns pointer moves, button presses, keysym names and UTF-8 text into XTest events. The Display*
 * overloads sync after sending, so they return once the server has handled the events. The
 * overloads without a display use x_display() and add a 15 ms pause after each step. type_text
 * decodes UTF-8 into code points and presses each character's key, adding Shift when the symbol is
 * on the shifted level. Characters with no key go through an unmapped keycode that is remapped for
 * each one and cleared at the end.
 */
#include "x_input.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "x_display.h"

namespace test_support {
namespace {

// Sends what is queued and waits until the server has handled it.
void sync(Display* dpy) {
  if (dpy) XSync(dpy, False);
}

// On the test's connection: after the server has the event, a moment for the
// program under test to read it.
void let_the_client_read() { std::this_thread::sleep_for(std::chrono::milliseconds(15)); }

// An unknown name, or a keysym with no keycode, produces no event at all. This function does not
// sync; each caller does.
void key_event(Display* dpy, const std::string& name, bool down) {
  if (!dpy) return;
  KeySym sym = XStringToKeysym(name.c_str());
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
  if (code == 0) return;
  XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
}

}  // namespace

void move_pointer(Display* dpy, int x, int y) {
  // Screen number -1 tells XTest to use the current screen.
  if (dpy) XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
  sync(dpy);
}

void warp_pointer(Display* dpy, int x, int y) {
  // With src None, XWarpPointer moves the pointer to (x, y) relative to the root window, no matter
  // where it is.
  if (dpy) XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, x, y);
  sync(dpy);
}

void press_button(Display* dpy, int button) {
  if (dpy) XTestFakeButtonEvent(dpy, static_cast<unsigned>(button), True, CurrentTime);
  sync(dpy);
}

void release_button(Display* dpy, int button) {
  if (dpy) XTestFakeButtonEvent(dpy, static_cast<unsigned>(button), False, CurrentTime);
  sync(dpy);
}

void press_key(Display* dpy, const std::string& keysym_name) {
  key_event(dpy, keysym_name, true);
  sync(dpy);
}

void release_key(Display* dpy, const std::string& keysym_name) {
  key_event(dpy, keysym_name, false);
  sync(dpy);
}

// All events are queued and synced once at the end, so "Down Down Return" sends six events in one
// round trip.
void keys(Display* dpy, const std::string& keysym_names) {
  std::istringstream in(keysym_names);
  std::string name;
  while (in >> name) {
    key_event(dpy, name, true);
    key_event(dpy, name, false);
  }
  sync(dpy);
}

void move_pointer(int x, int y) {
  move_pointer(x_display(), x, y);
  let_the_client_read();
}

void warp_pointer(int x, int y) {
  warp_pointer(x_display(), x, y);
  let_the_client_read();
}

void press_button(int button) {
  press_button(x_display(), button);
  let_the_client_read();
}

void release_button(int button) {
  release_button(x_display(), button);
  let_the_client_read();
}

// Each half of the click pauses for the client, so a click takes at least 30 ms.
void click(int button) {
  press_button(button);
  release_button(button);
}

void click_at(int x, int y, int button) {
  move_pointer(x, y);
  click(button);
}

void press_key(const std::string& keysym_name) {
  press_key(x_display(), keysym_name);
  let_the_client_read();
}

void release_key(const std::string& keysym_name) {
  release_key(x_display(), keysym_name);
  let_the_client_read();
}

// Unlike the Display* form, each press and each release syncs and pauses, so "Down Return" takes
// at least 60 ms.
void keys(const std::string& keysym_names) {
  std::istringstream in(keysym_names);
  std::string name;
  while (in >> name) {
    press_key(name);
    release_key(name);
  }
}

namespace {

// For "é" (C3 A9): extra is 1, cp starts as 0xC3 & 0x1F = 0x03, then 0x03 << 6 | 0x29 gives 0xE9.
// A sequence cut short at the end keeps the bits read so far.
std::vector<uint32_t> code_points(const std::string& utf8) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // Any lead byte from 0x80 up to 0xDF counts as one extra byte, and any byte from 0xF0 up
    // counts as three.
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) cp = cp << 6 | (utf8[i + k] & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// A keycode with no symbols, to map characters the keyboard lacks; 0 if none.
KeyCode spare_keycode(Display* dpy) {
  int min = 0, max = 0, per = 0;
  XDisplayKeycodes(dpy, &min, &max);
  KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(min), max - min + 1, &per);
  KeyCode spare = 0;
  for (int code = max; code >= min && spare == 0; --code) {
    bool empty = true;
    for (int k = 0; k < per; ++k)
      if (map[(code - min) * per + k] != NoSymbol) empty = false;
    if (empty) spare = static_cast<KeyCode>(code);
  }
  XFree(map);
  return spare;
}

void map_keycode(Display* dpy, KeyCode code, KeySym sym) {
  KeySym syms[2] = {sym, sym};
  // The same symbol goes on both levels of the one keycode, so the Shift state cannot change the
  // character. The sync makes the server hold the new map before any key event.
  XChangeKeyboardMapping(dpy, code, 2, syms, 1);
  XSync(dpy, False);
}

}  // namespace

bool type_text(const std::string& utf8_text) {
  Display* dpy = x_display();
  if (!dpy) return false;
  KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
  KeyCode spare = 0;
  for (uint32_t cp : code_points(utf8_text)) {
    // Newline and tab become Return and Tab, and printable ASCII keysyms equal their code points.
    // Everything else uses the Unicode keysym range, so é (0xE9) becomes 0x10000E9.
    KeySym sym = cp == '\n'                  ? XK_Return
                 : cp == '\t'                ? XK_Tab
                 : (cp >= 0x20 && cp < 0x7F) ? cp
                                             : 0x1000000 | cp;
    KeyCode code = XKeysymToKeycode(dpy, sym);
    bool shifted = false;
    if (code != 0) {
      // Shift is needed when level 0 of the key is some other symbol and level 1 is this one, as
      // with "A" on the "a" key.
      shifted =
          XkbKeycodeToKeysym(dpy, code, 0, 0) != sym && XkbKeycodeToKeysym(dpy, code, 0, 1) == sym;
    } else {
      // Map the character onto a spare key and give the client time to see the new map,
      // so no two characters share one keymap state.
      if (spare == 0) spare = spare_keycode(dpy);
      // Text typed before this point stays typed; the false only says that the rest was not.
      if (spare == 0) return false;
      map_keycode(dpy, spare, sym);
      // The client gets 80 ms to take in the changed map before the key arrives. Another 80 ms
      // after the key keeps the next remap from landing before the client reads this character.
      pause_ms(80);
      code = spare;
    }
    if (shifted) XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
    XSync(dpy, False);
    let_the_client_read();
    if (code == spare) pause_ms(80);
  }
  // The borrowed keycode goes back to having no symbol, so later scans find it empty again.
  if (spare != 0) map_keycode(dpy, spare, NoSymbol);
  return true;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace test_support
