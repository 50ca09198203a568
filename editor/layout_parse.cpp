/*
 * Turns a plain layout text into LayoutRecords: each record is split into its six fields, and the
 * first becomes the header while later ones become item records, all viewing into the text given.
 */
#include "editor/layout_parse.h"

namespace layout {

namespace {

LayoutRecord record_of(const RecordFields& fields) {
  return {.image_path = fields[field::image_path],
          .text = fields[field::text],
          .x = text_to_integer(fields[field::x]),
          .y = text_to_integer(fields[field::y]),
          .width = text_to_integer(fields[field::width]),
          .height = text_to_integer(fields[field::height])};
}

}  // namespace

LayoutRecords parse_layout_text(std::string_view plain_text) {
  LayoutRecords records;
  bool first = true;
  for_each_piece(plain_text, RECORD_TERMINATOR, [&](std::string_view record) {
    // Record 1 counts as the header even when it is skipped below, so a malformed first record
    // yields no header rather than becoming an item.
    const bool is_header = first;
    first = false;
    const std::optional<RecordFields> fields = record_fields(record);
    if (!fields) return true;
    const LayoutRecord read = record_of(*fields);
    if (is_header) {
      records.header = HeaderRecord{read.image_path, read.width, read.height};
    } else {
      records.items.push_back(read);
    }
    return true;
  });
  return records;
}

}  // namespace layout
