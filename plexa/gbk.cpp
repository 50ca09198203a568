#include "gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace plexa {

namespace {

// One converter per direction, used only on the caller's (UI) thread.
iconv_t gbk_to_utf32() {
  static iconv_t cd = iconv_open("UTF-32LE", "GB18030");
  return cd;
}


// One converter per direction and thread, closed with the thread.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // A byte that starts no valid sequence is skipped; a sequence cut off at the
  // end is dropped. *exact tells whether nothing was skipped or dropped.
  std::string convert(const char* input, size_t length, bool* exact = nullptr) {
    if (exact) *exact = false;
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(length * 2 + 16);
    char* in = const_cast<char*>(input);
    size_t in_left = length, used = 0;
    while (in_left > 0) {
      char* o = out.data() + used;
      size_t out_left = out.size() - used;
      const size_t rc = iconv(cd_, &in, &in_left, &o, &out_left);
      used = out.size() - out_left;
      if (rc != static_cast<size_t>(-1)) {
        if (exact) *exact = in_left == 0;
        break;
      }
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else if (errno == EILSEQ) {
        ++in;
        --in_left;
      } else {
        break;
      }
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

namespace {

bool is_ascii(const char* text, size_t length) {
  return std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

Converter& to_utf8() {
  thread_local Converter converter("UTF-8", "GB18030");
  return converter;
}

}  // namespace

std::string utf8_from_gbk(const char* gbk) {
  if (!gbk) return std::string();
  const size_t length = std::strlen(gbk);
  if (is_ascii(gbk, length)) return std::string(gbk, length);
  return to_utf8().convert(gbk, length);
}

// A path names a file only when it converts exactly and back to the same
// bytes: a text that does not would otherwise name another file. A backslash
// is a character of the name, as it is to the file system.
std::string native_path(const char* gbk_path) {
  if (!gbk_path) return std::string();
  const size_t length = std::strlen(gbk_path);
  if (is_ascii(gbk_path, length)) return std::string(gbk_path, length);
  bool exact = false;
  std::string path = to_utf8().convert(gbk_path, length, &exact);
  if (!exact) return std::string();
  thread_local Converter back("GB18030", "UTF-8");
  bool back_exact = false;
  if (back.convert(path.data(), path.size(), &back_exact) != std::string_view(gbk_path, length) || !back_exact)
    return std::string();
  return path;
}

namespace {

// Code points of every two-byte GBK sequence (lead 0x81..0xFE, trail
// 0x40..0xFE), filled once: most texts are made of these and ASCII, and a
// table lookup is far cheaper than a conversion call per text.
constexpr int kLeads = 0xFE - 0x81 + 1, kTrails = 0xFE - 0x40 + 1;

const uint32_t* double_byte_table() {
  static std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(kLeads * kTrails, 0);
    iconv_t cd = gbk_to_utf32();
    if (cd == reinterpret_cast<iconv_t>(-1)) return t;
    for (int lead = 0; lead < kLeads; ++lead)
      for (int trail = 0; trail < kTrails; ++trail) {
        if (trail + 0x40 == 0x7F) continue;
        char in_bytes[2] = {char(lead + 0x81), char(trail + 0x40)};
        uint32_t code = 0;
        char* in = in_bytes;
        char* out = reinterpret_cast<char*>(&code);
        size_t in_left = 2, out_left = 4;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1) && out_left == 0)
          t[lead * kTrails + trail] = code;
      }
    return t;
  }();
  return table.data();
}

size_t decode_with_iconv(const char* gbk, size_t length, uint32_t* out, size_t capacity,
                         size_t* consumed);

}  // namespace

size_t decode_gbk(const char* gbk, size_t length, uint32_t* out, size_t capacity,
                  size_t* consumed) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(gbk);
  const uint32_t* table = double_byte_table();
  size_t i = 0, written = 0;
  while (i < length && written < capacity) {
    const unsigned char b = bytes[i];
    if (b < 0x80) {
      out[written++] = b;
      ++i;
      continue;
    }
    if (b >= 0x81 && b <= 0xFE && i + 1 < length && bytes[i + 1] >= 0x40 && bytes[i + 1] <= 0xFE) {
      if (const uint32_t code = table[(b - 0x81) * kTrails + (bytes[i + 1] - 0x40)]) {
        out[written++] = code;
        i += 2;
        continue;
      }
    }
    // Four-byte GB18030 sequences and bytes that do not decode.
    size_t used = 0;
    const size_t chunk = std::min<size_t>(length - i, 4);
    const size_t n = decode_with_iconv(gbk + i, chunk, out + written, 1, &used);
    written += n;
    i += used ? used : 1;
  }
  if (consumed) *consumed = i;
  return written;
}

namespace {

size_t decode_with_iconv(const char* gbk, size_t length, uint32_t* out, size_t capacity,
                         size_t* consumed) {
  iconv_t cd = gbk_to_utf32();
  size_t written = 0;
  size_t in_left = length;
  char* in = const_cast<char*>(gbk);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // No converter: take the bytes as Latin-1.
    while (in_left > 0 && written < capacity) {
      out[written++] = static_cast<unsigned char>(*in++);
      --in_left;
    }
  } else {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (in_left > 0 && written < capacity) {
      char* o = reinterpret_cast<char*>(out + written);
      size_t out_left = (capacity - written) * 4;
      size_t rc = iconv(cd, &in, &in_left, &o, &out_left);
      written = capacity - out_left / 4;
      if (rc == static_cast<size_t>(-1)) {
        if (errno == E2BIG) break;
        ++in;  // a byte that does not decode
        --in_left;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
  }
  if (consumed) *consumed = length - in_left;
  return written;
}

}  // namespace

}  // namespace plexa
