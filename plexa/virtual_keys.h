// Windows virtual-key codes and the X keysyms they stand for: the one table the
// engine's key questions and the platform layer's GetAsyncKeyState both read.
// Header-only and free of the engine, so the platform layer may include it
// without linking anything of the engine.
#pragma once

#include <X11/X.h>
#include <X11/keysym.h>

namespace virtual_keys {

// A key with a name of its own and up to two keysyms (left and right keys, or
// the main and the keypad key); the second counts as the same key held.
struct NamedKey {
  int vk;
  KeySym first, second;
  const char* name;
};

inline constexpr NamedKey kNamedKeys[] = {
    {0x08, XK_BackSpace, 0, "Backspace"},
    {0x09, XK_Tab, 0, "Tab"},
    {0x0D, XK_Return, XK_KP_Enter, "Enter"},
    {0x10, XK_Shift_L, XK_Shift_R, "Shift"},
    {0x11, XK_Control_L, XK_Control_R, "Ctrl"},
    {0x12, XK_Alt_L, XK_Alt_R, "Alt"},
    {0x13, XK_Pause, 0, "Pause"},
    {0x14, XK_Caps_Lock, 0, "Caps Lock"},
    {0x1B, XK_Escape, 0, "Escape"},
    {0x20, XK_space, 0, "Space"},
    {0x21, XK_Prior, 0, "Page Up"},
    {0x22, XK_Next, 0, "Page Down"},
    {0x23, XK_End, 0, "End"},
    {0x24, XK_Home, 0, "Home"},
    {0x25, XK_Left, 0, "Left Arrow"},
    {0x26, XK_Up, 0, "Up Arrow"},
    {0x27, XK_Right, 0, "Right Arrow"},
    {0x28, XK_Down, 0, "Down Arrow"},
    {0x2D, XK_Insert, 0, "Insert"},
    {0x2E, XK_Delete, 0, "Delete"},
    {0x5B, XK_Super_L, 0, "Left Win"},
    {0x5C, XK_Super_R, 0, "Right Win"},
    {0x5D, XK_Menu, 0, "Application"},
    {0x6A, XK_KP_Multiply, 0, "Multiply"},
    {0x6B, XK_KP_Add, 0, "Add"},
    {0x6D, XK_KP_Subtract, 0, "Subtract"},
    {0x6E, XK_KP_Decimal, 0, "Decimal"},
    {0x6F, XK_KP_Divide, 0, "Divide"},
    {0x90, XK_Num_Lock, 0, "Num Lock"},
    {0x91, XK_Scroll_Lock, 0, "Scroll Lock"},
    {0xBA, XK_semicolon, 0, "Semicolon"},
    {0xBB, XK_equal, 0, "Equals"},
    {0xBC, XK_comma, 0, "Comma"},
    {0xBD, XK_minus, 0, "Minus"},
    {0xBE, XK_period, 0, "Period"},
    {0xBF, XK_slash, 0, "Slash"},
    {0xC0, XK_grave, 0, "Grave"},
    {0xDB, XK_bracketleft, 0, "Left bracket"},
    {0xDC, XK_backslash, 0, "Backslash"},
    {0xDD, XK_bracketright, 0, "Right bracket"},
    {0xDE, XK_apostrophe, 0, "Apostrophe"},
};

struct KeySyms {
  KeySym first = 0, second = 0;  // 0: none
};

// The keysyms of a virtual key; both 0 for a code without one (the mouse
// buttons among them). Letters, digits, the keypad digits, F1 to F12 and the
// sided modifiers follow from the code; the rest come from the table.
constexpr KeySyms keysyms_of(int vk) {
  if (vk >= '0' && vk <= '9') return {XK_0 + KeySym(vk - '0')};
  if (vk >= 'A' && vk <= 'Z') return {XK_a + KeySym(vk - 'A')};
  if (vk >= 0x60 && vk <= 0x69) return {XK_KP_0 + KeySym(vk - 0x60)};
  if (vk >= 0x70 && vk <= 0x7B) return {XK_F1 + KeySym(vk - 0x70)};
  switch (vk) {
    case 0xA0:
      return {XK_Shift_L};
    case 0xA1:
      return {XK_Shift_R};
    case 0xA2:
      return {XK_Control_L};
    case 0xA3:
      return {XK_Control_R};
    case 0xA4:
      return {XK_Alt_L};
    case 0xA5:
      return {XK_Alt_R};
    default:
      break;
  }
  for (const NamedKey& k : kNamedKeys)
    if (k.vk == vk) return {k.first, k.second};
  return {};
}

}  // namespace virtual_keys
