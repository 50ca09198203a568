// GB18030 <-> UTF-8 through iconv. One conversion descriptor per direction and
// thread, reset before each use.
#include "platform/text.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of input; a byte that starts no valid sequence is skipped (or
  // replaced by `bad` when it is not 0), and so is an incomplete sequence at the
  // end. *exact tells whether every byte converted.
  std::string convert(std::string_view input, char bad = 0, bool* exact = nullptr) {
    if (exact) *exact = true;
    std::string out;
    if (input.empty() || cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(input.size() * 2 + 16);
    char* in_ptr = const_cast<char*>(input.data());
    size_t in_left = input.size();
    size_t used = 0;
    while (in_left > 0) {
      char* out_ptr = out.data() + used;
      size_t out_left = out.size() - used;
      size_t rc = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      used = out.size() - out_left;
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else if (errno == EILSEQ) {
        ++in_ptr;
        --in_left;
        mark_bad(out, used, bad, exact);
      } else {  // EINVAL: a sequence cut off at the end
        mark_bad(out, used, bad, exact);
        break;
      }
    }
    // Flush any shift state (none for these encodings, but cheap).
    for (;;) {
      char* out_ptr = out.data() + used;
      size_t out_left = out.size() - used;
      size_t rc = iconv(cd_, nullptr, nullptr, &out_ptr, &out_left);
      used = out.size() - out_left;
      if (rc != static_cast<size_t>(-1) || errno != E2BIG) break;
      out.resize(out.size() * 2);
    }
    out.resize(used);
    return out;
  }

 private:
  static void mark_bad(std::string& out, size_t& used, char bad, bool* exact) {
    if (exact) *exact = false;
    if (!bad) return;
    if (used == out.size()) out.resize(out.size() * 2 + 1);
    out[used++] = bad;
  }

  iconv_t cd_;
};

Converter& to_gb18030() {
  thread_local Converter converter("GB18030", "UTF-8");
  return converter;
}

Converter& to_utf8() {
  thread_local Converter converter("UTF-8", "GB18030");
  return converter;
}

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

Text gbk_from_utf8(std::string_view utf8) {
  if (is_ascii(utf8)) return Text(utf8);
  return to_gb18030().convert(utf8);
}

std::string utf8_from_gbk(std::string_view gbk) {
  if (is_ascii(gbk)) return std::string(gbk);
  return to_utf8().convert(gbk);
}

// Paths cross to the file system by one exact rule: a path converts only when
// converting it back gives the very same bytes, so two texts never name one file
// and a name never turns into another. A backslash is an ordinary character of a
// Linux name and stays one.
namespace {

// No GB18030 text holds the byte FF, and no UTF-8 text either: it marks a name
// that cannot be converted, so that it names no file.
constexpr char kNoName = '\xFF';

}  // namespace

std::string native_path(std::string_view gbk_path) {
  if (is_ascii(gbk_path)) return std::string(gbk_path);
  bool exact = false;
  std::string path = to_utf8().convert(gbk_path, 0, &exact);
  if (!exact || to_gb18030().convert(path) != gbk_path) return "";
  return path;
}

Text system_path(std::string_view native) {
  if (is_ascii(native)) return Text(native);
  bool exact = false;
  Text path = to_gb18030().convert(native, kNoName, &exact);
  if (exact && to_utf8().convert(path) != native) path += kNoName;
  return path;
}

}  // namespace platform
