#include "gbk.h"

#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace plexa {

namespace {

iconv_t open_converter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  return cd;
}

// One converter per direction, used only on the caller's (UI) thread.
iconv_t gbk_to_utf32() {
  static iconv_t cd = open_converter("UTF-32LE", "GB18030");
  return cd;
}

}  // namespace

std::string utf8_from_gbk(const char* gbk) {
  return gbk ? platform::utf8_from_gbk(gbk) : std::string();
}

std::string native_path(const char* gbk_path) {
  return gbk_path ? platform::native_path(gbk_path) : std::string();
}

size_t decode_gbk(const char* gbk, size_t length, uint32_t* out, size_t capacity,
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

}  // namespace plexa
