#include "gbk.h"

#include <iconv.h>

#include <algorithm>
#include <vector>

namespace gbk {
namespace {

constexpr uint32_t kEuro = 0x20AC;
constexpr unsigned char kEuroByte = 0x80;
// No GBK text and no UTF-8 text holds FF: it marks a name that does not convert.
constexpr char kNoName = '\xFF';

// iconv for one character or one code table at a time: the code tables are
// iconv's, the walk over a text and what a bad byte costs are ours.
class CharConverter {
 public:
  CharConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~CharConverter() {
    if (open()) iconv_close(cd_);
  }
  CharConverter(const CharConverter&) = delete;
  CharConverter& operator=(const CharConverter&) = delete;

  // The bytes written for all of `in`, 0 when it does not convert whole.
  size_t convert(const unsigned char* in, size_t in_size, unsigned char* out, size_t out_size) {
    if (!open()) return 0;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in_ptr = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    char* out_ptr = reinterpret_cast<char*>(out);
    size_t in_left = in_size, out_left = out_size;
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) ||
        in_left != 0)
      return 0;
    return out_size - out_left;
  }

  // The code points (UTF-32LE output) of sequences of `width` bytes laid end
  // to end, 0 for one that does not convert: in one pass but for those.
  std::vector<uint32_t> convert_each(const std::string& sequences, size_t width) {
    const size_t count = sequences.size() / width;
    std::vector<uint32_t> codes(count, 0);
    std::vector<unsigned char> out(count * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(sequences.data());
    for (size_t done = 0; open() && done < count;) {
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      char* in_ptr = const_cast<char*>(sequences.data()) + done * width;
      char* out_ptr = reinterpret_cast<char*>(out.data()) + done * 4;
      size_t in_left = (count - done) * width, out_left = (count - done) * 4;
      const size_t rc = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      const size_t read = count - done - in_left / width, written = count - done - out_left / 4;
      if (in_left % width || out_left % 4 ||
          written != read) {  // not one code point each: one by one
        for (size_t i = done; i < count; ++i) codes[i] = convert_one(in + i * width, width);
        break;
      }
      for (size_t i = done; i < done + read; ++i) codes[i] = from_utf32le(&out[i * 4]);
      done += read;
      if (rc != static_cast<size_t>(-1)) break;
      codes[done] = convert_one(in + done * width, width);  // where the pass stopped
      ++done;
    }
    return codes;
  }

  // The code point (UTF-32LE output) of one sequence, 0 when it does not convert.
  uint32_t convert_one(const unsigned char* in, size_t width) {
    unsigned char out[4];
    return convert(in, width, out, 4) == 4 ? from_utf32le(out) : 0;
  }

 private:
  static uint32_t from_utf32le(const unsigned char* b) {
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  }

  bool open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

bool is_lead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool is_digit(unsigned char b) { return b >= 0x30 && b <= 0x39; }

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr int kTrails = 0xFE - 0x40 + 1;
// The four-byte sequences 81 30 81 30 .. 84 31 A4 39 hold the rest of the BMP.
constexpr uint32_t kFourByteBmp = 39420;

uint32_t four_byte_index(const unsigned char* p) {
  return (((p[0] - 0x81) * 10u + (p[1] - 0x30)) * 126 + (p[2] - 0x81)) * 10 + (p[3] - 0x30);
}

// Code points of every two-byte sequence and of the BMP's four-byte ones (0
// where one does not decode), filled once from iconv: a lookup is far cheaper
// than a conversion call per character. Other four-byte sequences, rare,
// are converted one by one.
struct CodeTables {
  std::vector<uint32_t> two_bytes, four_bytes;
  CodeTables() {
    std::string two, four;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
      for (int trail = 0x40; trail <= 0xFE; ++trail)
        two += {static_cast<char>(lead), static_cast<char>(trail)};
    for (uint32_t i = 0; i < kFourByteBmp; ++i)
      four += {static_cast<char>(0x81 + i / 12600), static_cast<char>(0x30 + i / 1260 % 10),
               static_cast<char>(0x81 + i / 10 % 126), static_cast<char>(0x30 + i % 10)};
    CharConverter reader("UTF-32LE", "GB18030");
    two_bytes = reader.convert_each(two, 2);
    four_bytes = reader.convert_each(four, 4);
    for (size_t i = 0x7F - 0x40; i < two_bytes.size(); i += kTrails)
      two_bytes[i] = 0;  // 7F is no trail byte
  }
};

const CodeTables& code_tables() {
  static const CodeTables tables;
  return tables;
}

// The GBK bytes of every BMP code point, packed big-endian (a value above
// 0xFFFF has four), 0 where it has none: the two tables turned round, a
// two-byte sequence winning over a four-byte one as with iconv.
const std::vector<uint32_t>& bmp_bytes() {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> bytes(0x10000, 0);
    const CodeTables& codes = code_tables();
    for (uint32_t i = 0; i < kFourByteBmp; ++i)
      if (const uint32_t code = codes.four_bytes[i]; code && code < 0x10000)
        bytes[code] = (0x81 + i / 12600) << 24 | (0x30 + i / 1260 % 10) << 16 |
                      (0x81 + i / 10 % 126) << 8 | (0x30 + i % 10);
    for (uint32_t i = 0; i < codes.two_bytes.size(); ++i)
      if (const uint32_t code = codes.two_bytes[i]; code && code < 0x10000)
        bytes[code] = (0x81 + i / kTrails) << 8 | (0x40 + i % kTrails);
    return bytes;
  }();
  return table;
}

// A four-byte sequence beyond the BMP's: its code point, 0 when it names none.
uint32_t four_byte_code(const unsigned char* p) {
  thread_local CharConverter reader("UTF-32LE", "GB18030");
  return reader.convert_one(p, 4);
}

// The character at the start of `p`: its length in bytes, with its code point
// in *code, or 0 when the first byte starts none (then only that byte is bad:
// a lead byte whose sequence is cut off or broken leaves the bytes after it).
// `tables` is code_tables(), looked up once by the caller.
inline size_t decode_one(const unsigned char* p, size_t left, const CodeTables& tables,
                         uint32_t* code) {
  const unsigned char b = p[0];
  if (b < 0x80) {
    *code = b;
    return 1;
  }
  if (b == kEuroByte) {
    *code = kEuro;
    return 1;
  }
  if (!is_lead(b) || left < 2) return 0;
  if (is_trail(p[1])) {
    *code = tables.two_bytes[(b - 0x81) * kTrails + p[1] - 0x40];
    return *code ? 2 : 0;
  }
  if (left < 4 || !is_digit(p[1]) || !is_lead(p[2]) || !is_digit(p[3])) return 0;
  const uint32_t index = four_byte_index(p);
  *code = index < kFourByteBmp ? tables.four_bytes[index] : four_byte_code(p);
  return *code ? 4 : 0;
}

// The GBK bytes of a code point in `out`: their count, 0 when it has none.
size_t encode_one(uint32_t code, unsigned char out[4]) {
  if (code < 0x80) {
    out[0] = static_cast<unsigned char>(code);
    return 1;
  }
  if (code == kEuro) {
    out[0] = kEuroByte;
    return 1;
  }
  if (code < 0x10000) {
    const uint32_t bytes = bmp_bytes()[code];
    const size_t length = bytes > 0xFFFF ? 4 : bytes ? 2 : 0;
    for (size_t i = 0; i < length; ++i)
      out[i] = static_cast<unsigned char>(bytes >> 8 * (length - 1 - i));
    return length;
  }
  thread_local CharConverter writer("GB18030", "UTF-32LE");
  const unsigned char in[4] = {
      static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
      static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24)};
  return writer.convert(in, 4, out, 4);
}

// The UTF-8 character at the start of `p`: its length, with its code point in
// *code, or 0 when the first byte starts no valid one (stray, overlong, a
// surrogate, beyond U+10FFFF or cut off).
size_t utf8_one(const unsigned char* p, size_t left, uint32_t* code) {
  const unsigned char b = p[0];
  size_t length = 1;
  uint32_t c = b, least = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, c = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, c = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, c = b & 0x07, least = 0x10000;
  } else if (b >= 0x80) {
    return 0;
  }
  if (left < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    c = c << 6 | (p[i] & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *code = c;
  return length;
}

// Writes the UTF-8 bytes of c at `out`; returns the end.
char* put_utf8(char* out, uint32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | c >> 6);
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | c >> 12);
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | c >> 18);
    *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// UTF-8 -> GBK; what does not convert is skipped, or stands as `bad` when that
// is not 0.
std::string encode(std::string_view utf8, char bad, bool* exact) {
  bool all = true;
  std::string out(utf8.size() * 2, '\0');  // one UTF-8 byte gives at most two (U+0080: 81 30 81 30)
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t code = 0;
    const size_t length = utf8_one(p + i, utf8.size() - i, &code);
    const size_t written = length ? encode_one(code, o) : 0;
    o += written;
    if (!written) {
      all = false;
      if (bad) *o++ = static_cast<unsigned char>(bad);
    }
    i += length ? length : 1;
  }
  out.resize(o - reinterpret_cast<unsigned char*>(out.data()));
  if (exact) *exact = all;
  return out;
}

}  // namespace

size_t decode(const char* text, size_t length, uint32_t* out, size_t capacity, size_t* consumed) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const CodeTables& tables = code_tables();
  size_t i = 0, written = 0;
  while (i < length && written < capacity) {
    uint32_t code = 0;
    const size_t n = decode_one(p + i, length - i, tables, &code);
    if (n) out[written++] = code;
    i += n ? n : 1;
  }
  if (consumed) *consumed = i;
  return written;
}

std::string to_utf8(std::string_view text, bool* exact) {
  if (exact) *exact = true;
  if (is_ascii(text)) return std::string(text);
  std::string out(text.size() * 3, '\0');  // one GBK byte gives at most three (80: €)
  char* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const CodeTables& tables = code_tables();
  for (size_t i = 0; i < text.size();) {
    uint32_t code = 0;
    const size_t n = decode_one(p + i, text.size() - i, tables, &code);
    if (n) {
      o = put_utf8(o, code);
    } else if (exact) {
      *exact = false;
    }
    i += n ? n : 1;
  }
  out.resize(o - out.data());
  return out;
}

std::string from_utf8(std::string_view utf8, bool* exact) {
  if (is_ascii(utf8)) {
    if (exact) *exact = true;
    return std::string(utf8);
  }
  return encode(utf8, 0, exact);
}

std::string native_path(std::string_view path) {
  if (is_ascii(path)) return std::string(path);
  bool exact = false;
  std::string native = to_utf8(path, &exact);
  if (!exact || from_utf8(native) != path) return std::string();
  return native;
}

std::string system_path(std::string_view native) {
  if (is_ascii(native)) return std::string(native);
  bool exact = false;
  std::string path = encode(native, kNoName, &exact);
  if (exact && to_utf8(path) != native) path += kNoName;
  return path;
}

}  // namespace gbk
