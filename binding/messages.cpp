/*
 * Shows message boxes owned by the active window and returns the button id minus one; debug texts
 * are discarded.
 */
#include "binding/messages.h"

#include "platform/winapi.h"

int32_t show_message_box(const platform::Text& text, int32_t flags) {
  return show_message_box(text, flags, GBK("信息："));
}

int32_t show_message_box(const platform::Text& text, int32_t flags, const platform::Text& title) {
  platform::HWND owner = platform::GetActiveWindow();
  // IDOK is 1, so OK returns 0.
  return platform::MessageBoxA(owner, text, title, static_cast<uint32_t>(flags)) - 1;
}

void output_debug_text(const platform::Text&) {}
