// Real X input through XTest, as a user would give it. Each call comes twice:
// on a connection the caller holds (the in-process editor's, an X server of the
// test's own), where it returns once the server has handled the event; and on
// the test's connection to $DISPLAY, where it also gives the program under test
// a moment to read the event.
#pragma once

#include <string>

typedef struct _XDisplay Display;  // Xlib's, without its macros

namespace test_support {

// Moves the pointer to a screen point.
void move_pointer(Display* display, int x, int y);
void move_pointer(int x, int y);
// Moves it as XWarpPointer does (xdotool mousemove, remote-control tools): no
// input event, only a core motion to the window it lands on.
void warp_pointer(Display* display, int x, int y);
void warp_pointer(int x, int y);
// Presses / releases a pointer button (1 left, 2 middle, 3 right).
void press_button(Display* display, int button);
void release_button(Display* display, int button);
void press_button(int button);
void release_button(int button);
// Press and release, with the pointer where it is.
void click(int button);
// Moves to (x, y), then clicks.
void click_at(int x, int y, int button = 1);
// Presses / releases a key by its X keysym name ("Return", "Down", "a", "Escape");
// a name the keyboard has no key for gives no event.
void press_key(Display* display, const std::string& keysym_name);
void release_key(Display* display, const std::string& keysym_name);
void press_key(const std::string& keysym_name);
void release_key(const std::string& keysym_name);
// Presses and releases each key of a blank-separated list ("Down Down Return").
void keys(Display* display, const std::string& keysym_names);
void keys(const std::string& keysym_names);
// Types UTF-8 text, any characters: those the keyboard lacks go through a spare
// key mapped for each one (slower: about 0.2 s a character).
bool type_text(const std::string& utf8_text);
// Sleeps ms milliseconds, so the program under test can react.
void pause_ms(int ms);

}  // namespace test_support
