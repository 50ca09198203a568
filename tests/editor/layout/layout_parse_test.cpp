// Reading a plain layout text into its header and item records: which records
// count, which is the header, and how the numbers read. No toolkit, no engine.
#include "editor/layout_parse.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "record_text.h"

namespace {

using layout_test::kEnd;
using layout_test::kSep;
using layout_test::record;

// Records as owned strings and numbers, to compare and print.
struct Header {
  // An owned string, so the defaulted equality compares characters and the operator<< below can
  // print them when a case fails.
  std::string image_path;
  int32_t width, height;
  // Defaulted equality compares every field in declaration order, which lets EXPECT_EQ compare
  // std::optional<Header> and std::vector<Item> directly.
  bool operator==(const Header&) const = default;
};
struct Item {
  std::string image_path, text;
  int32_t x, y, width, height;
  bool operator==(const Item&) const = default;
};

// gtest prints mismatching values through these operators. Without them, a failed comparison would
// show raw object bytes instead of the fields.
std::ostream& operator<<(std::ostream& out, const Header& h) {
  return out << "header[" << h.image_path << "|" << h.width << "x" << h.height << "]";
}
std::ostream& operator<<(std::ostream& out, const Item& i) {
  return out << "item[" << i.image_path << "|" << i.text << "|" << i.x << "," << i.y << ","
             << i.width << "," << i.height << "]";
}

// A parse with no header maps to nullopt, so the cases without a header compare against
// std::nullopt and not against a zeroed Header.
std::optional<Header> header_of(const layout::LayoutRecords& records) {
  if (!records.header) return std::nullopt;
  const auto& h = *records.header;
  return Header{std::string(h.image_path), h.width, h.height};
}

// Items are copied in the parser's order, and vector equality is positional, so each case also
// checks that the records keep their order.
std::vector<Item> items_of(const layout::LayoutRecords& records) {
  std::vector<Item> out;
  for (const auto& r : records.items) {
    out.push_back({std::string(r.image_path), std::string(r.text), r.x, r.y, r.width, r.height});
  }
  return out;
}

}  // namespace

TEST(LayoutRecords, RecordsThatCountAndRecordsThatDoNot) {
  // A valid six-field header of 10 by 10. Placing it first makes every record after it in a case
  // count as an item.
  const std::string header10 = record("", "", "0", "0", "10", "10");
  struct Case {
    const char* name;
    std::string plain;
    std::optional<Header> header;
    std::vector<Item> items;
  };
  // The number cases follow text_to_integer: " 12px" gives 12, "x" gives 0, "-0" gives 0, and
  // "2147483648" wraps to INT32_MIN. The seven-field case arises because a separator inside the
  // text adds a field, and a terminator inside a text leaves two short fragments that are both
  // skipped.
  const std::vector<Case> cases = {
      {"empty text", "", std::nullopt, {}},
      {"header's text, x and y are not read",
       record("", "zz", "7", "9", "300", "200"),
       Header{"", 300, 200},
       {}},
      {"canvas saved before any background",
       record("", "", "0", "0", "0", "0"),
       Header{"", 0, 0},
       {}},
      {"header with a background",
       record("bg.png", "", "0", "0", "640", "480"),
       Header{"bg.png", 640, 480},
       {}},
      {"record 1 is the header by position, whatever it holds",
       record("a.png", "t", "1", "2", "3", "4") + record("", "", "0", "0", "800", "600"),
       Header{"a.png", 3, 4},
       {{"", "", 0, 0, 800, 600}}},
      {"first record without six fields: no header, items still load",
       "short" + kSep + "x" + kEnd + record("", "t", "1", "2", "3", "4"),
       std::nullopt,
       {{"", "t", 1, 2, 3, 4}}},
      {"records with five or seven fields are skipped",
       header10 + "a" + kSep + "b" + kSep + "1" + kSep + "2" + kSep + "3" + kEnd +
           record("", "c" + kSep + "d", "1", "2", "3", "4") + record("", "ok", "1", "2", "3", "4"),
       Header{"", 10, 10},
       {{"", "ok", 1, 2, 3, 4}}},
      {"韘 inside a text cuts its record in two",
       header10 + record("", "c" + kEnd + "d", "1", "2", "3", "4") +
           record("", "kept", "5", "6", "7", "8"),
       Header{"", 10, 10},
       {{"", "kept", 5, 6, 7, 8}}},
      {"C0 42 made of a trail byte and 'B' separates nothing",
       header10 + record("",
                         "\x81\xC0"
                         "B inside",
                         "1", "1", "1", "1"),
       Header{"", 10, 10},
       {{"",
         "\x81\xC0"
         "B inside",
         1, 1, 1, 1}}},
      {"numbers read by the integer rule",
       record("", "", "0", "0", " 12px", "x") + record("", "n", "-0", "+3", "\t9", "2147483648"),
       Header{"", 12, 0},
       {{"", "n", 0, 3, 9, INT32_MIN}}},
      {"no terminator after the last record",
       header10 + "" + kSep + "last" + kSep + "1" + kSep + "2" + kSep + "3" + kSep + "4",
       Header{"", 10, 10},
       {{"", "last", 1, 2, 3, 4}}},
      {"an image record keeps its path and all four numbers",
       header10 + record("/nonexistent/a.png", "t", "-1", "2", "3", "4"),
       Header{"", 10, 10},
       {{"/nonexistent/a.png", "t", -1, 2, 3, 4}}},
      {"empty records between terminators are skipped",
       header10 + kEnd + kEnd + record("", "x", "1", "2", "3", "4"),
       Header{"", 10, 10},
       {{"", "x", 1, 2, 3, 4}}},
  };
  // SCOPED_TRACE attaches the case name to both expectations below, so a failure points at its row
  // without a message on each check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case parses its text afresh, and header and items are checked separately, so a wrong
    // header does not hide a wrong item list.
    const layout::LayoutRecords records = layout::parse_layout_text(c.plain);
    EXPECT_EQ(header_of(records), c.header);
    EXPECT_EQ(items_of(records), c.items);
  }
}
