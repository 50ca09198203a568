/*
 * Builds and takes apart the field level of layout text: records are printed with the two
 * separators, pieces are cut back out through for_each_piece, and numbers are read as C-style
 * integers.
 */
#include "editor/layout_text.h"

#include <charconv>

namespace layout {

namespace {

// std::to_chars writes no terminator; 16 chars hold any int32 (at most 11, as in -2147483648), so
// result.ptr marks the end of the digits.
void append_number(std::string& out, int32_t value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// The characters that C's isspace accepts in the default locale.
bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string_view text_before_zero(std::string_view bytes) {
  size_t zero = bytes.find('\0');
  return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

void append_layout_record(std::string& out, const LayoutRecord& record) {
  out += text_before_zero(record.image_path);
  out += FIELD_SEPARATOR;
  out += text_before_zero(record.text);
  out += FIELD_SEPARATOR;
  append_number(out, record.x);
  out += FIELD_SEPARATOR;
  append_number(out, record.y);
  out += FIELD_SEPARATOR;
  append_number(out, record.width);
  out += FIELD_SEPARATOR;
  append_number(out, record.height);
  out += RECORD_TERMINATOR;
}

std::vector<std::string_view> split_text(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  for_each_piece(text, separator, [&](std::string_view piece) {
    pieces.push_back(piece);
    return true;
  });
  return pieces;
}

std::optional<RecordFields> record_fields(std::string_view record) {
  RecordFields fields;
  size_t count = 0;
  for_each_piece(record, FIELD_SEPARATOR, [&](std::string_view piece) {
    if (count < fields.size()) fields[count] = piece;
    // Pieces past the sixth are not stored; returning false once count reaches seven stops the
    // scan, so a record with extra fields ends with count 7 and fails the check below.
    return ++count <= fields.size();
  });
  if (count != fields.size()) return std::nullopt;
  return fields;
}

int32_t text_to_integer(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && is_c_space(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  uint32_t value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    value = value * 10u + static_cast<uint32_t>(text[pos] - '0');
  }
  // Negation wraps in unsigned arithmetic, so "-5" gives 2^32-5, which casts back to -5; likewise
  // "4294967301" wraps to 5.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace layout
