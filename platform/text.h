// Texts inside the system are GBK bytes (read as GB18030, which keeps every GBK
// byte sequence and can name any file). These routines convert at the edges:
// the toolkit, the file system and the clipboard. They are the engine's
// converter (plexa/gbk.h) under the platform's names; Qt-free.
#pragma once

#include <string>
#include <string_view>

namespace platform {

using Text = std::string;  // GBK / GB18030 bytes

// UTF-8 <-> GBK. Only what does not convert is dropped, never crash.
Text gbk_from_utf8(std::string_view utf8);
std::string utf8_from_gbk(std::string_view gbk);

// A path as the system holds it -> a path for the file system (UTF-8), and back.
// Exact both ways: every byte is kept, a backslash too. A text that does not
// convert exactly gives "" (no file); a file-system name that does not convert
// gives a text holding the byte FF, which converts to "" again.
std::string native_path(std::string_view gbk_path);
Text system_path(std::string_view native);

}  // namespace platform

// GBK("播放"): the GBK bytes of a UTF-8 source literal, converted once per call site.
#define GBK(utf8_literal)                                                              \
  ([]() -> const ::platform::Text& {                                                   \
    static const ::platform::Text converted = ::platform::gbk_from_utf8(utf8_literal); \
    return converted;                                                                  \
  }())
