// The plain layout text: GBK records of six fields, the header first, then one
// record per saved item. Nothing escapes the separator characters, so a path or
// text holding 繠 or 韘 cuts its record differently when the file is read back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layout {

// 繠 between two fields, 韘 after the sixth one.
inline constexpr std::string_view FIELD_SEPARATOR = "\xC0\x42";
inline constexpr std::string_view RECORD_TERMINATOR = "\xED\x73";

// Where each field stands in a record.
namespace field {
enum Index : size_t { image_path, text, x, y, width, height, count };
}  // namespace field
inline constexpr size_t RECORD_FIELD_COUNT = field::count;

// One record, its fields named as they stand (field::Index).
struct LayoutRecord {
  std::string_view image_path{};
  std::string_view text{};
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// What opening reads of the header: the background path and the canvas size.
// Its text, x and y are never read.
struct HeaderRecord {
  std::string_view image_path;
  int32_t width = 0;
  int32_t height = 0;
};

// The records of a plain layout text, their texts pointing into it. An item
// record with an image path makes an image item (its width and height are
// then not used), one without makes a text item.
struct LayoutRecords {
  std::optional<HeaderRecord> header;  // record 1, when it has six fields
  std::vector<LayoutRecord> items;     // every later six-field record, in order
};

// Appends the record as "%s繠%s繠%d繠%d繠%d繠%d韘" prints it (each text up to its
// first zero byte, as %s reads it).
void append_layout_record(std::string& out, const LayoutRecord& record);

// Splits at the separator wherever it starts a GBK character: a byte of 0x80 or
// more and the byte after it form one character, so the bytes C0 42 made of a
// trailing byte and a following 'B' separate nothing. Empty pieces between
// separators stay; an empty piece after the last separator is dropped. The
// pieces point into text.
std::vector<std::string_view> split_text(std::string_view text, std::string_view separator);

// The same pieces, handed one by one to piece(std::string_view) -> bool, which
// returns false to stop early. Keeps no list, so a huge text costs no more
// memory than itself.
template <typename PieceFn>
void for_each_piece(std::string_view text, std::string_view separator, PieceFn&& piece);

using RecordFields = std::array<std::string_view, RECORD_FIELD_COUNT>;

// The fields of one record (split at 繠) when it has exactly six, else nothing.
std::optional<RecordFields> record_fields(std::string_view record);

// Leading white space, an optional sign, then decimal digits up to the first
// other character; 0 without leading digits. No range check: larger values
// wrap around in 32 bits.
int32_t text_to_integer(std::string_view text);

// The bytes before the first zero byte (all of them when there is none): how a
// byte set becomes a text.
std::string_view text_before_zero(std::string_view bytes);

namespace detail {
// The length of the character that starts at pos; 0 when the scan ends there
// (a lead byte with nothing, or a zero, after it).
inline size_t gbk_char_length(std::string_view text, size_t pos) {
  if (static_cast<unsigned char>(text[pos]) < 0x80) return 1;
  return pos + 1 < text.size() && text[pos + 1] != '\0' ? 2 : 0;
}
}  // namespace detail

template <typename PieceFn>
void for_each_piece(std::string_view text, std::string_view separator, PieceFn&& piece) {
  size_t piece_start = 0;
  size_t pos = 0;
  if (!separator.empty()) {
    while (pos < text.size()) {
      if (text.size() - pos >= separator.size() &&
          text.compare(pos, separator.size(), separator) == 0) {
        if (!piece(text.substr(piece_start, pos - piece_start))) return;
        pos += separator.size();
        piece_start = pos;
        continue;
      }
      size_t length = detail::gbk_char_length(text, pos);
      if (length == 0) break;
      pos += length;
    }
  }
  if (piece_start < text.size()) piece(text.substr(piece_start));
}

}  // namespace layout
