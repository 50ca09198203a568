// GBK texts, the system's own, and their code points, UTF-8 and file names:
// the one converter of the engine and of the platform layer. Bytes are read as
// GB18030 (which keeps every GBK sequence and can spell any character), with
// 0x80 as € the way code page 936 has it. Free of the engine and of the
// toolkit, so the platform layer compiles it in as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gbk {

// Decodes up to `capacity` code points of `text` into `out`, without
// allocating, and sets *consumed to the bytes read. A byte that starts no
// character is skipped and the text after it kept, as by to_utf8.
size_t decode(const char* text, size_t length, uint32_t* out, size_t capacity, size_t* consumed);

// GBK <-> UTF-8. A byte (GBK) or character (UTF-8) that does not convert is
// skipped, never fatal; *exact tells whether nothing was skipped. € is written
// 0x80, so the second GBK code of €, A2 E3, reads as € but does not come back.
std::string to_utf8(std::string_view text, bool* exact = nullptr);
std::string from_utf8(std::string_view utf8, bool* exact = nullptr);

// A path as the system holds it -> the file system's (UTF-8) name, and back.
// A path names a file only when it converts exactly and back to the very same
// bytes: otherwise "" (no file), since it would name another one. A file-system
// name that does not convert becomes a text holding the byte FF, which no GBK
// text holds, so that it converts to "" again. A backslash is a character of
// the name, as it is to the file system.
std::string native_path(std::string_view path);
std::string system_path(std::string_view native);

}  // namespace gbk
