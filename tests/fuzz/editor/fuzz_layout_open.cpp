// Arbitrary bytes as a layout file: decrypted with the key text of the
// settings, split into records and loaded as background and items on the real
// engine (offscreen) and the editor window (Qt's offscreen platform). The same
// bytes are also loaded as a plain layout text, which reaches the record rules
// without having to get through the cipher first.
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/layout_file.h"
#include "editor/layout_records.h"
#include "editor/layout_settings.h"
#include "editor/layout_text.h"
#include "editor/model.h"
#include "editor/program.h"
#include "editor/window.h"
#include "platform/runtime.h"

namespace {
platform::Text key_text;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("PLEXA_OFFSCREEN", "1", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::runtime_start(*argc, *argv);
  init_editor_program();
  if (!load_editor_window()) abort();
  open_editor_window();
  // libFuzzer ends with exit(): the window and its menus must go before the toolkit.
  std::atexit([] { unload_editor_window(); });
  key_text = layout_key_text();
  // The toolkit and the engine set up fonts and caches on first use: do that
  // now, so that what they keep is not taken for a leak of the first input.
  std::string warm_up;
  layout::append_layout_record(warm_up, {"", "", 0, 0, 800, 600});
  layout::append_layout_record(warm_up, {"", "text", 1, 2, 3, 4});
  layout::load_layout_text(warm_up);
  layout::remove_all_items();
  // Relative image paths in the records name nothing.
  char folder[] = "/tmp/fuzz_layout_XXXXXX";
  if (mkdtemp(folder) && chdir(folder) == 0) rmdir(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  layout::remove_all_items();
  layout::load_layout_text(layout::decrypt_layout_file(bytes, key_text));
  layout::remove_all_items();
  layout::load_layout_text(layout::text_before_zero(bytes));
  return 0;
}
