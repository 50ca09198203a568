// 保存布局 and 打开布局 of the background menu: the file dialog, then the
// layout file road.
#include "editor/layout_commands.h"

#include "editor/layout_io.h"
#include "editor/layout_settings.h"
#include "editor/window.h"
#include "platform/forms.h"

namespace {

// Sets up and shows the common dialog; the chosen path, or "" when the user
// cancelled or chose no name. The settings file is read at every use.
platform::Text choose_layout_file(platform::DialogKind kind, const platform::Text& title) {
  platform::Control& dialog = common_dialog();
  dialog.set_dialog_kind(kind);
  dialog.set_dialog_title(title);
  dialog.set_filter(GBK("RZ布局文件(*.rzlay)|*.rzlay"));
  platform::Text start_folder = layout::dialog_start_folder();
  if (!start_folder.empty()) dialog.set_start_folder(start_folder);
  if (!dialog.show_dialog()) return {};
  return dialog.file_name();
}

}  // namespace

void save_layout() {
  if (choose_layout_file(platform::DialogKind::Save, GBK("保存布局文件")).empty()) return;
  if (layout::write_layout_file(common_dialog().file_name())) {
    platform::message_box(GBK("保存成功!"), platform::MB_ICONINFORMATION, GBK("成功"));
  } else {
    platform::message_box(GBK("保存失败!"), platform::MB_ICONERROR, GBK("失败"));
  }
}

void open_layout() {
  if (choose_layout_file(platform::DialogKind::Open, GBK("打开布局文件")).empty()) return;
  layout::read_layout_file(common_dialog().file_name());
}
