// The plain layout text: record format, splitting at GBK character boundaries,
// and the text-to-integer rule the reader applies to the number fields.
#include "editor/layout_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "record_text.h"

using layout::LayoutRecord;

namespace {

// Each int is narrowed to char, so byte values above 127 such as 0xC0 land as the intended byte
// whatever the signedness of char.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Each piece returned by split_text is copied into a std::string, so cases can state expected
// pieces as owned strings and compare by value.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> out;
  for (auto piece : layout::split_text(text, separator)) out.emplace_back(piece);
  return out;
}

using layout_test::kEnd;
using layout_test::kSep;

}  // namespace

// 800 x 600 without background, the text item "Hi" at (10, 20) 100 x 30 and the
// image item a.png at (-5, 0) 64 x 64: 67 bytes.
TEST(LayoutTextFormat, ExampleLayoutGivesTheKnownBytes) {
  std::string text;
  layout::append_layout_record(text, {"", "", 0, 0, 800, 600});
  // The first record is checked on its own before more are appended, so a mismatch in the header
  // record shows up apart from the item records.
  EXPECT_EQ(text, bytes({0xC0, 0x42, 0xC0, 0x42, 0x30, 0xC0, 0x42, 0x30, 0xC0, 0x42,
                         0x38, 0x30, 0x30, 0xC0, 0x42, 0x36, 0x30, 0x30, 0xED, 0x73}));
  layout::append_layout_record(text, {"", "Hi", 10, 20, 100, 30});
  layout::append_layout_record(text, {"a.png", "", -5, 0, 64, 64});

  // The three records are 20, 23 and 24 bytes long, which gives the 67 checked below. Each record
  // ends with the terminator pair and holds five separator pairs.
  std::string expected = bytes({0xC0, 0x42, 0xC0, 0x42, 0x30, 0xC0, 0x42, 0x30, 0xC0, 0x42,
                                0x38, 0x30, 0x30, 0xC0, 0x42, 0x36, 0x30, 0x30, 0xED, 0x73});
  expected += bytes({0xC0, 0x42, 0x48, 0x69, 0xC0, 0x42, 0x31, 0x30, 0xC0, 0x42, 0x32, 0x30,
                     0xC0, 0x42, 0x31, 0x30, 0x30, 0xC0, 0x42, 0x33, 0x30, 0xED, 0x73});
  expected += bytes({0x61, 0x2E, 0x70, 0x6E, 0x67, 0xC0, 0x42, 0xC0, 0x42, 0x2D, 0x35, 0xC0,
                     0x42, 0x30, 0xC0, 0x42, 0x36, 0x34, 0xC0, 0x42, 0x36, 0x34, 0xED, 0x73});
  // The size is checked before the contents, so a missing or extra byte shows as a length
  // difference first.
  EXPECT_EQ(text.size(), 67u);
  EXPECT_EQ(text, expected);
}

TEST(LayoutTextFormat, NumbersAsPercentDPrintsThem) {
  std::string text;
  // The extremes INT32_MIN and INT32_MAX print in full with their sign, and the record keeps them
  // in field order x, y, width, height.
  layout::append_layout_record(text, {"p", "t", INT32_MIN, -1, 0, INT32_MAX});
  EXPECT_EQ(text, "p" + kSep + "t" + kSep + "-2147483648" + kSep + "-1" + kSep + "0" + kSep +
                      "2147483647" + kEnd);
}

TEST(LayoutTextFormat, TextsEndAtTheirFirstZeroByte) {
  std::string text;
  // The path view is five bytes long with a zero at index 2. Only "ab" reaches the output, and the
  // empty text still leaves its separator.
  layout::append_layout_record(text, {std::string_view("ab\0cd", 5), "", 1, 2, 3, 4});
  EXPECT_EQ(text, "ab" + kSep + kSep + "1" + kSep + "2" + kSep + "3" + kSep + "4" + kEnd);
}

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> pieces;
};

TEST(LayoutTextSplit, PiecesFollowTheSeparatorRules) {
  // The empty text yields no pieces, while a lone separator yields one empty piece: only an empty
  // piece after the final separator is dropped, never one before it.
  const std::vector<SplitCase> cases = {
      {"empty text", "", {}},
      {"no separator", "abc", {"abc"}},
      {"two fields", "a" + kSep + "b", {"a", "b"}},
      {"empty pieces between separators stay", kSep + "x" + kSep + kSep + "y", {"", "x", "", "y"}},
      {"empty piece after the last separator is dropped", "a" + kSep, {"a"}},
      {"only a separator", kSep, {""}},
      // 0x81 0xC0 is one character; the 'B' after it is a letter of its own.
      {"C0 as a second byte does not split",
       "a\x81\xC0"
       "Bc",
       {"a\x81\xC0"
        "Bc"}},
      {"C0 42 after a two-byte character splits", "\xD6\xD0" + kSep + "z", {"\xD6\xD0", "z"}},
      {"lead byte at the end stays in the rest", "a" + kSep + "b\x81", {"a", "b\x81"}},
      {"separator cut in half at the end", "a\xC0", {"a\xC0"}},
  };
  // The cases run in a single test, so each failure carries its case name via the streamed
  // message.
  for (const auto& c : cases) {
    EXPECT_EQ(split(c.text, kSep), c.pieces) << c.name;
  }
}

TEST(LayoutTextSplit, RecordsAndFieldsOfARealText) {
  std::string text;
  layout::append_layout_record(text, {"", "", 0, 0, 800, 600});
  // The text is a two-character GBK string. Its bytes contain no separator pair at a character
  // boundary, so the record still splits into exactly six fields.
  layout::append_layout_record(text, {"b.png", "\xC4\xE3\xBA\xC3", -5, 7, 1, 0});  // 你好
  auto records = layout::split_text(text, kEnd);
  ASSERT_EQ(records.size(), 2u);
  auto fields = layout::split_text(records[1], kSep);
  EXPECT_EQ(fields,
            (std::vector<std::string_view>{"b.png", "\xC4\xE3\xBA\xC3", "-5", "7", "1", "0"}));
  // The header record also has six fields; empty path and text still count as fields.
  EXPECT_EQ(layout::split_text(records[0], kSep).size(), 6u);
}

// A 繠 in a text gives its record seven fields; a 韘 cuts it into two records.
TEST(LayoutTextSplit, SeparatorCharactersInsideTextsCutTheRecord) {
  std::string with_field_sep, with_terminator;
  layout::append_layout_record(with_field_sep, {"", "a" + kSep + "b", 1, 2, 3, 4});
  layout::append_layout_record(with_terminator, {"", "a" + kEnd + "b", 1, 2, 3, 4});
  // Only the field separator is inside the text, so the record stays whole, and its extra
  // separator raises the field count from six to seven.
  auto records = layout::split_text(with_field_sep, kEnd);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(layout::split_text(records[0], kSep).size(), 7u);
  // The terminator splits the record into the fields before it (empty path and "a", which is 2
  // fields) and the rest ("b" plus the four numbers, which is 5 fields).
  records = layout::split_text(with_terminator, kEnd);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(layout::split_text(records[0], kSep).size(), 2u);
  EXPECT_EQ(layout::split_text(records[1], kSep).size(), 5u);
}

TEST(LayoutTextInteger, FollowsTheReadingRule) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"", 0},
      {"abc", 0},
      {"0", 0},
      {"42", 42},
      {"  42", 42},
      {"\t\r\n\v\f7", 7},
      {"-5", -5},
      {"+3", 3},
      {"12px", 12},
      {"0012", 12},
      {"-", 0},
      {"- 5", 0},
      {"--5", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", INT32_MIN},
      {"4294967297", 1},
      {"\xC0\x42"
       "5",
       0},
  };
  // Leading whitespace is skipped, one sign is read, and digits are read until the first
  // non-digit. The value wraps modulo 2^32, so 2^31 reads as INT32_MIN and 2^32+1 reads as 1.
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(layout::text_to_integer(text), value) << '"' << text << '"';
  }
}
