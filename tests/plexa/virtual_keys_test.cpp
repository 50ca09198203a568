// The virtual-key table the engine and the platform layer share.
// gtest first: the X headers define None, which gtest's own names would meet.
#include <gtest/gtest.h>

#include "plexa/virtual_keys.h"

namespace {

TEST(VirtualKeys, EachCodeStandsForItsKeysyms) {
  struct Case {
    int vk;
    KeySym first, second;
  } cases[] = {
      {0x0D, XK_Return, XK_KP_Enter},
      {0x10, XK_Shift_L, XK_Shift_R},
      {0x25, XK_Left, 0},
      {0x26, XK_Up, 0},
      {0x27, XK_Right, 0},
      {0x28, XK_Down, 0},
      {0x5B, XK_Super_L, 0},
      {0x5D, XK_Menu, 0},
      {0x90, XK_Num_Lock, 0},
      {0xA1, XK_Shift_R, 0},
      {0xA4, XK_Alt_L, 0},
      {0xBA, XK_semicolon, 0},
      {0xDE, XK_apostrophe, 0},
      {'A', XK_a, 0},
      {'Z', XK_z, 0},
      {'0', XK_0, 0},
      {'9', XK_9, 0},
      {0x60, XK_KP_0, 0},
      {0x69, XK_KP_9, 0},
      {0x70, XK_F1, 0},
      {0x7B, XK_F12, 0},
      // The mouse buttons are asked of the pointer, not the keymap.
      {0x01, 0, 0},
      {0x02, 0, 0},
      {0x04, 0, 0},
      // Codes without a key here.
      {0x7C, 0, 0},
      {0xFF, 0, 0},
  };
  for (const Case& c : cases) {
    const virtual_keys::KeySyms syms = virtual_keys::keysyms_of(c.vk);
    EXPECT_EQ(syms.first, c.first) << std::hex << c.vk;
    EXPECT_EQ(syms.second, c.second) << std::hex << c.vk;
  }
}

}  // namespace
