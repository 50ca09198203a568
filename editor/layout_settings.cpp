/*
 * Reads layout settings from [Main] of the settings file on each call; an empty key value falls
 * back to a built-in key.
 */
#include "editor/layout_settings.h"

#include "platform/files.h"

namespace layout {

platform::Text dialog_start_folder() {
  return platform::read_ini(platform::settings_file(), "Main", GBK("项目位置"));
}

}  // namespace layout

platform::Text layout_key_text() {
  platform::Text key = platform::read_ini(platform::settings_file(), "Main", GBK("布局密钥"));
  return key.empty() ? platform::Text("qx_vault_mrk_zp") : key;
}
