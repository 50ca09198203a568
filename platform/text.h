// Texts inside the system are GBK bytes (read as GB18030, which keeps every GBK
// byte sequence and can name any file). These routines convert at the edges:
// the toolkit, the file system and the clipboard. Qt-free, so the engine can use it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

using Text = std::string;  // GBK / GB18030 bytes

// UTF-8 <-> GB18030. Bytes that do not convert are dropped, never crash.
Text gbk_from_utf8(std::string_view utf8);
std::string utf8_from_gbk(std::string_view gbk);

// A path as the system holds it (GB18030) -> a path for the file system (UTF-8), and back.
// Exact both ways: every byte is kept, a backslash too. A text that does not
// convert exactly gives "" (no file); a file-system name that is not UTF-8 gives
// a text holding the byte FF, which converts to "" again.
std::string native_path(std::string_view gbk_path);
Text system_path(std::string_view native);

}  // namespace platform

// GBK("播放"): the GBK bytes of a UTF-8 source literal, converted once per call site.
#define GBK(utf8_literal)                                                                   \
  ([]() -> const ::platform::Text& {                                                        \
    static const ::platform::Text converted = ::platform::gbk_from_utf8(utf8_literal);      \
    return converted;                                                                       \
  }())
