/*
 * Builds the editor's main window from a table of controls and handlers and creates its two popup
 * menus. Both the window and the menus are held in plain pointers that only unload_editor_window
 * frees. Each load first unloads, then bumps window_generation. The per-control accessor caches
 * and the tick's status pane cache compare against that number, so they fetch again from a new
 * window. The timer control in the table drives on_tick every 30 ms, and the accessors and menu
 * getters require a loaded window.
 */
#include "editor/window.h"

#include "binding/home_page.h"
#include "editor/canvas.h"
#include "editor/item_commands.h"
#include "editor/layout_commands.h"
#include "editor/tick.h"
#include "platform/runtime.h"

// Null until load_editor_window succeeds and again after unload. open_editor_window and the
// control accessors dereference it without a check.
platform::Form* editor_window = nullptr;

namespace {

// Plain pointers, freed only by unload_editor_window: when Qt or Xlib ends the
// program with exit(), static destructors run after the toolkit's own state is
// gone, and destroying widgets then (a menu may even be open) crashes.
platform::PopupMenu* the_item_menu = nullptr;
platform::PopupMenu* the_background_menu = nullptr;
// Bumped at every load so the cached control lookups follow a new window.
int window_generation = 0;

// Fills the fields every control kind shares. Callers set kind-specific fields such as parent,
// on_event or interval_ms on the returned copy.
platform::ControlSpec control(const platform::Text& name, platform::ControlKind kind, int32_t x,
                              int32_t y, int32_t w, int32_t h) {
  platform::ControlSpec spec;
  spec.name = name;
  spec.kind = kind;
  spec.x = x;
  spec.y = y;
  spec.width = w;
  spec.height = h;
  return spec;
}

void build_menus(platform::Form& form) {
  // release() moves each menu out of its unique_ptr into a raw pointer, so nothing destroys it at
  // exit. Each entry joins an entry name from menu_entry, a caption and the handler it runs.
  the_item_menu = platform::PopupMenu::create(form, GBK("菜单")).release();
  platform::PopupMenu& m = *the_item_menu;
  m.add_entry(menu_entry::toggle_border, GBK("隐藏边框"), toggle_item_border);
  m.add_entry(menu_entry::toggle_blend, GBK("置混合(颜色_乘)"), toggle_item_blend);
  m.add_entry(menu_entry::add_text, GBK("添加文字"), add_item_text);
  m.add_separator();
  m.add_entry(menu_entry::clear_sprite, GBK("清除精灵"), clear_item_sprite);
  m.add_entry(menu_entry::delete_item, GBK("删除控件"), ::delete_item);
  m.add_separator();
  m.add_entry(menu_entry::copy_rect, GBK("复制当前位置数据"), copy_item_rect);
  m.add_separator();
  m.add_entry(menu_entry::visit_site, GBK("访问:") + home_page_address(), ::visit_site);

  the_background_menu = platform::PopupMenu::create(form, GBK("背景菜单")).release();
  platform::PopupMenu& b = *the_background_menu;
  b.add_entry(menu_entry::clear_background, GBK("清除背景精灵"), ::clear_background);
  b.add_separator();
  b.add_entry(menu_entry::open_layout, GBK("打开布局"), [] { ::open_layout(); });
  b.add_entry(menu_entry::save_layout, GBK("保存布局"), [] { ::save_layout(); });
}

}  // namespace

platform::FormSpec editor_window_spec() {
  using platform::ControlKind;
  platform::FormSpec form;
  form.title = "Plankard v0.2";
  form.x = 50;
  form.y = 50;
  form.outer_width = 694;
  form.outer_height = 597;
  form.on_created = on_editor_window_created;
  form.on_resized = on_window_resized;

  // Controls refer to each other by name: the canvas names this frame as its parent, and the
  // accessors below look up these same names.
  form.controls.push_back(control(GBK("外形框1"), ControlKind::Frame, 8, 8, 713, 577));

  platform::ControlSpec canvas = control(GBK("图片框2"), ControlKind::PictureBox, 1, 1, 713, 600);
  canvas.parent = GBK("外形框1");
  form.controls.push_back(canvas);

  platform::ControlSpec hscroll =
      control(GBK("横向滚动条1"), ControlKind::HScrollBar, 8, 600, 656, 15);
  hscroll.on_event = on_canvas_hscroll;
  form.controls.push_back(hscroll);

  platform::ControlSpec vscroll =
      control(GBK("纵向滚动条1"), ControlKind::VScrollBar, 757, 16, 15, 448);
  vscroll.on_event = on_canvas_vscroll;
  form.controls.push_back(vscroll);

  platform::ControlSpec status = control(GBK("状态条1"), ControlKind::StatusBar, 0, 635, 742, 20);
  // Three status panes; show_mouse_position in the tick writes to the one at index 1.
  status.pane_widths = {500, 80, 170};
  form.controls.push_back(status);

  platform::ControlSpec dialog = control(GBK("通用对话框"), ControlKind::FileDialog, 0, 0, 0, 0);
  dialog.default_extension = "rzlay";
  form.controls.push_back(dialog);

  platform::ControlSpec drop = control(GBK("拖放对象"), ControlKind::DropTarget, 0, 0, 0, 0);
  // The path text of dropped files goes to open_image_file.
  drop.on_text = open_image_file;
  form.controls.push_back(drop);

  platform::ControlSpec timer = control(GBK("时钟"), ControlKind::Timer, 0, 0, 0, 0);
  // Fires on_tick every 30 ms from the time the window is loaded.
  timer.interval_ms = 30;
  timer.on_event = on_tick;
  form.controls.push_back(timer);
  return form;
}

bool load_editor_window() {
  // Unloading first lets a second call replace the window without leaking the old window or its
  // menus.
  unload_editor_window();
  // The generation is bumped before creating, so even a failed load invalidates cached control
  // pointers into the freed window.
  ++window_generation;
  editor_window = platform::Form::create(editor_window_spec()).release();
  // On failure editor_window is null and no menus exist.
  if (!editor_window) return false;
  build_menus(*editor_window);
  return true;
}

// Requires a successful load_editor_window, since editor_window is dereferenced unchecked.
void open_editor_window() { editor_window->open(); }

void unload_editor_window() {
  // The menus are deleted before the window they were created on. Each pointer is nulled, so a
  // second unload deletes nothing twice.
  delete the_item_menu;
  the_item_menu = nullptr;
  delete the_background_menu;
  the_background_menu = nullptr;
  delete editor_window;
  editor_window = nullptr;
}

// Looked up once each: the tick asks for some of these every 30 ms.
#define EDITOR_CONTROL(accessor, utf8_name)             \
  platform::Control& accessor() {                       \
    static int cached_generation = -1;                  \
    static platform::Control* cached = nullptr;         \
    if (cached_generation != window_generation) {       \
      cached_generation = window_generation;            \
      cached = &editor_window->control(GBK(utf8_name)); \
    }                                                   \
    return *cached;                                     \
  }
// Each expansion has its own static cache pair. The first call after a load looks the control up
// by name, and later calls reuse the pointer until window_generation changes.
EDITOR_CONTROL(canvas_box, "图片框2")
EDITOR_CONTROL(canvas_frame, "外形框1")
EDITOR_CONTROL(hscroll_bar, "横向滚动条1")
EDITOR_CONTROL(vscroll_bar, "纵向滚动条1")
EDITOR_CONTROL(status_bar, "状态条1")
EDITOR_CONTROL(common_dialog, "通用对话框")
EDITOR_CONTROL(drop_target, "拖放对象")
EDITOR_CONTROL(tick_timer, "时钟")
#undef EDITOR_CONTROL

int editor_window_generation() { return window_generation; }

// Valid only between a successful load and the next unload; outside that span the pointer is null.
platform::PopupMenu& item_menu() { return *the_item_menu; }
platform::PopupMenu& background_menu() { return *the_background_menu; }
