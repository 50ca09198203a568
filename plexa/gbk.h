// GBK (read as GB18030) texts at the engine's edges: paths and titles as
// UTF-8, glyph codes decoded without allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plexa {

// A GBK path as the file system wants it (UTF-8).
std::string native_path(const char* gbk_path);
std::string utf8_from_gbk(const char* gbk);

// Decodes up to `capacity` code points of `gbk` into `out`, without allocating.
// Returns the number of code points written; bytes that do not decode are skipped.
size_t decode_gbk(const char* gbk, size_t length, uint32_t* out, size_t capacity,
                  size_t* consumed);

}  // namespace plexa
