// Arbitrary bytes as a layout file: decrypted with the default key text and
// read into records. The same bytes are also read as a plain layout text,
// which reaches the record rules without having to get through the cipher
// first. What opening then builds from the records is the editor's.
#include <stdint.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/layout_file.h"
#include "editor/layout_parse.h"

namespace {

// The seeds are layout files of the default key text.
const platform::Text kKeyText = "qx_vault_mrk_zp";

bool inside(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// Every field lies inside the text, and a record takes at least its five
// separators and its terminator (the last one may lack the terminator).
void read_records(std::string_view plain) {
  const layout::LayoutRecords records = layout::parse_layout_text(plain);
  if (records.header && !inside(records.header->image_path, plain)) std::abort();
  for (const layout::LayoutRecord& item : records.items) {
    if (!inside(item.image_path, plain) || !inside(item.text, plain)) std::abort();
  }
  if (records.items.size() * 12 > plain.size() + 2) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  read_records(layout::decrypt_layout_file(bytes, kKeyText));
  read_records(layout::text_before_zero(bytes));
  return 0;
}
