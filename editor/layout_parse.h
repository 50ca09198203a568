// Reading a plain layout text into records, before anything is built from
// them: the six-field, text-to-integer and skipping rules on their own, free of
// the toolkit and the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "editor/layout_text.h"

namespace layout {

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

// Records are split at 韘 and fields at 繠; a record with other than six fields
// is skipped, and when that is record 1 there is no header. Numbers are read
// by text_to_integer.
LayoutRecords parse_layout_text(std::string_view plain_text);

}  // namespace layout
