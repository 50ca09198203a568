// The editor's settings for layout files, read from System.ini in the program's
// folder (platform::settings_file) at every use and never written.
#pragma once

#include "platform/text.h"

namespace layout {

// [Main] 项目位置: the folder in which both layout dialogs start; "" leaves the
// dialog's folder as it is.
platform::Text dialog_start_folder();

}  // namespace layout

// The key text of layout files: [Main] 布局密钥, "qx_vault_mrk_zp" when the file,
// the key or its value is missing. A file opens correctly only with the key
// text it was saved with. Never shown or logged.
platform::Text layout_key_text();
