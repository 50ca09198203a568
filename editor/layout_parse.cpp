#include "editor/layout_parse.h"

namespace layout {

LayoutRecords parse_layout_text(std::string_view plain_text) {
  LayoutRecords records;
  bool first = true;
  for_each_piece(plain_text, RECORD_TERMINATOR, [&](std::string_view record) {
    const bool is_header = first;
    first = false;
    const std::optional<RecordFields> fields = record_fields(record);
    if (!fields) return true;
    const RecordFields& f = *fields;
    if (is_header) {
      records.header = HeaderRecord{f[0], text_to_integer(f[4]), text_to_integer(f[5])};
    } else {
      records.items.push_back({f[0], f[1], text_to_integer(f[2]), text_to_integer(f[3]),
                               text_to_integer(f[4]), text_to_integer(f[5])});
    }
    return true;
  });
  return records;
}

}  // namespace layout
