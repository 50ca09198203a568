// GBK <-> UTF-8 conversion at the system's edges, and the engine's glyph
// decoding, which is the same converter.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text.h"
#include "plexa/gbk.h"

namespace {

// iconv as the reference, one character at a time.
class Reference {
 public:
  Reference(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Reference() { iconv_close(cd_); }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;
  bool usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> convert(const std::string& in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in_ptr = const_cast<char*>(in.data());
    char* out_ptr = buffer;
    size_t in_left = in.size(), out_left = sizeof buffer;
    // Nothing written counts as no code: glibc drops the tag characters U+E0000.. unasked.
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) || in_left ||
        (!in.empty() && out_ptr == buffer))
      return std::nullopt;
    return std::string(buffer, out_ptr);
  }

 private:
  iconv_t cd_;
};

std::vector<uint32_t> code_points(const std::string& text) {
  std::vector<uint32_t> codes(text.size() + 1);
  size_t consumed = 0;
  codes.resize(gbk::decode(text.data(), text.size(), codes.data(), codes.size(), &consumed));
  EXPECT_EQ(consumed, text.size());
  return codes;
}

std::vector<uint32_t> code_points_of_utf8(const std::string& utf8) {
  std::vector<uint32_t> codes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      codes.push_back(b);
      continue;
    }
    const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    uint32_t c = b & (0x3F >> more);
    for (int k = 0; k < more; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    codes.push_back(c);
  }
  return codes;
}

std::string hex(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    char part[4];
    std::snprintf(part, sizeof part, "%02X ", b);
    out += part;
  }
  return out;
}

// Every one- and two-byte code against code page 936 (GB18030 where that has
// no character: the user-defined areas, A2 E3 and the codes GB18030 added),
// and the four-byte codes against GB18030: both conversions, the glyph
// decoding and the path rule say the same of each. A four-byte sequence that
// names no character loses its first byte only.
TEST(Text, EveryCodeAgreesWithIconv) {
  Reference cp936("UTF-8", "CP936"), gb18030("UTF-8", "GB18030");
  Reference cp936_back("CP936", "UTF-32LE"), gb18030_back("GB18030", "UTF-32LE");
  ASSERT_TRUE(cp936.usable() && gb18030.usable() && cp936_back.usable() && gb18030_back.usable());

  std::vector<std::string> codes;
  for (int b = 0; b <= 0xFF; ++b) codes.push_back(std::string(1, static_cast<char>(b)));
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F) codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
  // The whole BMP part of the four-byte range and beyond it, and every 13th code above.
  int n = 0;
  for (int b1 = 0x81; b1 <= 0xFE; ++b1)
    for (int b2 = 0x30; b2 <= 0x39; ++b2)
      for (int b3 = 0x81; b3 <= 0xFE; ++b3)
        for (int b4 = 0x30; b4 <= 0x39; ++b4)
          if (b1 <= 0x85 || ++n % 13 == 0)
            codes.push_back({static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                             static_cast<char>(b4)});

  int failures = 0;
  for (const std::string& code : codes) {
    std::optional<std::string> utf8 = code.size() < 4 ? cp936.convert(code) : std::nullopt;
    if (!utf8) utf8 = gb18030.convert(code);
    std::string expected = utf8.value_or("");
    if (!utf8 && code.size() == 4) expected = {code[1], code[3]};  // the digits stay
    std::string utf32;
    for (uint32_t c : code_points_of_utf8(expected))
      for (int shift = 0; shift < 32; shift += 8) utf32 += static_cast<char>(c >> shift);
    const std::string back =
        cp936_back.convert(utf32).value_or(gb18030_back.convert(utf32).value_or(""));

    bool exact = false;
    const std::string converted = gbk::to_utf8(code, &exact);
    const bool agrees = converted == expected && exact == utf8.has_value() &&
                        code_points(code) == code_points_of_utf8(expected) &&
                        gbk::from_utf8(expected) == back &&
                        gbk::native_path(code) == (utf8 && back == code ? expected : "") &&
                        (!utf8 || gbk::system_path(expected) == back);
    if (!agrees && ++failures <= 20)
      ADD_FAILURE() << hex(code) << "gives " << hex(converted) << "("
                    << (exact ? "exact" : "not exact") << "), expected " << hex(expected) << "back "
                    << hex(back);
  }
  EXPECT_EQ(failures, 0);
}

// The other way round for every code point of the BMP and a sample above it,
// those no GBK text reads as included: written as code page 936 writes it, or
// else as GB18030 does; one that neither writes is dropped and names no file.
TEST(Text, EveryCodePointIsWrittenAsIconvWritesIt) {
  Reference cp936("CP936", "UTF-32LE"), gb18030("GB18030", "UTF-32LE"),
      utf8_of("UTF-8", "UTF-32LE");
  ASSERT_TRUE(cp936.usable() && gb18030.usable() && utf8_of.usable());
  int failures = 0;
  for (uint32_t c = 0x80; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 7) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf32{static_cast<char>(c), static_cast<char>(c >> 8),
                            static_cast<char>(c >> 16), 0};
    const std::string utf8 = utf8_of.convert(utf32).value();
    const std::optional<std::string> expected =
        cp936.convert(utf32) ? cp936.convert(utf32) : gb18030.convert(utf32);
    bool exact = false;
    const std::string written = gbk::from_utf8(utf8, &exact);
    const bool agrees = written == expected.value_or("") && exact == expected.has_value() &&
                        (expected || gbk::native_path(gbk::system_path(utf8)).empty());
    if (!agrees && ++failures <= 20)
      ADD_FAILURE() << "U+" << std::hex << c << " gives " << hex(written) << "expected "
                    << hex(expected.value_or(""));
  }
  EXPECT_EQ(failures, 0);
}

// Only the bad byte goes; the text after it is kept the same way by the
// conversion and the glyph decoding, in one call or a character at a time.
TEST(Text, ABadByteLosesItselfOnly) {
  struct Case {
    const char* gbk;
    const char* utf8;
  } cases[] = {
      {"abc\x81"
       "0d",
       "abc0d"},                             // a lead byte two from the end
      {"\xFF\x81\x30\x81\x30", "\xC2\x80"},  // the four-byte code of U+0080
      {"\xB2\xA5\x81", "播"},                // a lead byte at the end
      {"\x81 b", " b"},                      // a lead byte before valid text
      {"\xFE\x7F"
       "b",
       "\x7F"
       "b"},
      {"\x81\x30\xB2\xA5", "0播"},  // a four-byte code broken off
      {"a\x81\x30", "a0"},          // four-byte codes cut off at the end
      {"a\x81\x30\x81", "a0"},
      {"\xFF"
       "c\xFF",
       "c"},
  };
  for (const Case& c : cases) {
    bool exact = true;
    EXPECT_EQ(gbk::to_utf8(c.gbk, &exact), c.utf8) << hex(c.gbk);
    EXPECT_FALSE(exact) << hex(c.gbk);
    EXPECT_EQ(platform::utf8_from_gbk(c.gbk), c.utf8) << hex(c.gbk);
    EXPECT_EQ(platform::native_path(c.gbk), "") << hex(c.gbk);

    const std::string text = c.gbk;
    const std::vector<uint32_t> whole = code_points(text);
    EXPECT_EQ(whole, code_points_of_utf8(c.utf8)) << hex(c.gbk);
    std::vector<uint32_t> one_by_one;
    for (size_t done = 0, consumed = 0; done < text.size(); done += consumed) {
      uint32_t code = 0;
      if (gbk::decode(text.data() + done, text.size() - done, &code, 1, &consumed))
        one_by_one.push_back(code);
      ASSERT_GT(consumed, 0u);
    }
    EXPECT_EQ(one_by_one, whole) << hex(c.gbk);
  }
  EXPECT_EQ(code_points("\x80\x81\x30\x81\x30"), (std::vector<uint32_t>{0x20AC, 0x80}));
}

TEST(Text, GbkLiteralIsGbkBytes) {
  // 播放 in GBK is B2 A5 B7 C5.
  EXPECT_EQ(GBK("播放"), std::string("\xB2\xA5\xB7\xC5"));
  EXPECT_EQ(GBK("abc"), "abc");
  EXPECT_EQ(GBK("5€"), "5\x80");
}

TEST(Text, RoundTrips) {
  const char* cases[] = {
      "",
      "plain ascii/path.rzlay",
      "RZ布局文件(*.rzlay)",
      "保存成功!",
      "错误代码：",
      "价格 €5",
      "€\xC2\x80",        // 80 81 30 81 30: € and a four-byte code
      "한국어 파일.png",  // outside GBK: GB18030 four-byte forms
      "emoji 😀 name",
      "dir/a\\b 布局.rzlay",
  };
  for (const char* utf8 : cases) {
    platform::Text gbk = platform::gbk_from_utf8(utf8);
    EXPECT_EQ(platform::utf8_from_gbk(gbk), utf8) << utf8;
    EXPECT_EQ(code_points(gbk), code_points_of_utf8(utf8)) << utf8;
    EXPECT_EQ(platform::system_path(platform::native_path(gbk)), gbk) << utf8;
  }
}

TEST(Text, BadUtf8IsDroppedNotFatal) {
  struct Case {
    const char* utf8;
    const char* gbk;
  } cases[] = {
      {"a\x80"
       "b",
       "ab"},  // a stray continuation byte
      {"\xC0\xAF"
       "c",
       "c"},  // an overlong '/'
      {"\xED\xA0\x80"
       "d",
       "d"},                   // a surrogate
      {"e\xE6\x92", "e"},      // a character cut off
      {"f\xEE\x9E\x8D", "f"},  // a private-use character GB18030 has no code for
  };
  for (const Case& c : cases) {
    bool exact = true;
    EXPECT_EQ(gbk::from_utf8(c.utf8, &exact), c.gbk) << hex(c.utf8);
    EXPECT_FALSE(exact) << hex(c.utf8);
    EXPECT_EQ(platform::gbk_from_utf8(c.utf8), c.gbk) << hex(c.utf8);
  }
}

// A path names the file it spells, or none: a backslash is part of the name, and
// bytes that do not convert exactly name no file instead of a shorter name.
TEST(Text, PathsAreConvertedExactlyOrNotAtAll) {
  struct Case {
    const char* gbk;
    const char* native;
  } cases[] = {
      {"dir\\a.rzlay", "dir\\a.rzlay"},
      {"x\\b\xB2\xA5.png", "x\\b\xE6\x92\xAD.png"},  // GBK 播 keeps its backslash neighbour
      {"bad\xFF.png", ""},                           // FF is no GBK byte
      {"cut\xB2", ""},                               // a character cut off
      {"euro\x80.png", "euro€.png"},                 // € as code page 936 writes it
      {"euro\xA2\xE3.png", ""},                      // reads as € too, but comes back as 80
  };
  for (const Case& c : cases) EXPECT_EQ(platform::native_path(c.gbk), c.native) << c.gbk;

  // A file-system name that is not UTF-8 becomes a text that names no file.
  for (const char* native : {"bad\xFF.png",
                             "a\x80"
                             "b",
                             "\xC4\xE3.png" /* GBK bytes on disk */, "caf\xE9.wav" /* Latin-1 */}) {
    const platform::Text text = platform::system_path(native);
    EXPECT_NE(text, "");
    EXPECT_EQ(platform::native_path(text), "") << native;
  }
  EXPECT_EQ(platform::system_path("euro€.png"), "euro\x80.png");
}

}  // namespace
