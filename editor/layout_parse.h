// Reading a plain layout text into records, before anything is built from
// them: the six-field, text-to-integer and skipping rules on their own, free of
// the toolkit and the engine.
#pragma once

#include <string_view>

#include "editor/layout_text.h"

namespace layout {

// Records are split at 韘 and fields at 繠; a record with other than six fields
// is skipped, and when that is record 1 there is no header. Numbers are read
// by text_to_integer.
LayoutRecords parse_layout_text(std::string_view plain_text);

}  // namespace layout
