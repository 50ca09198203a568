// Plankard's main window `editor_window`, its controls and its two popup menus.
#pragma once

#include "platform/forms.h"
#include "platform/text.h"

// The main window once run_editor (or a test) has loaded it; nullptr before.
// Owned here and freed by unload_editor_window, never by a static destructor.
extern platform::Form* editor_window;

// The table the window is built from (title, place, size, controls, handlers).
platform::FormSpec editor_window_spec();

// Builds editor_window and its two menus from the table; nothing is shown or
// raised yet. False when the window cannot be made.
bool load_editor_window();
// Raises created and shows the window.
void open_editor_window();
// Drops the menus and the window.
void unload_editor_window();

// Counts window loads, so caches of controls or pane texts can tell a new window.
int editor_window_generation();

// Shorthands for the controls the editor touches most.
platform::Control& canvas_box();     // 图片框2
platform::Control& canvas_frame();   // 外形框1
platform::Control& hscroll_bar();    // 横向滚动条1
platform::Control& vscroll_bar();    // 纵向滚动条1
platform::Control& status_bar();     // 状态条1
platform::Control& common_dialog();  // 通用对话框
platform::Control& drop_target();    // 拖放对象
platform::Control& tick_timer();     // 时钟

// The popup menus 菜单 (item menu) and 背景菜单 (background menu).
platform::PopupMenu& item_menu();
platform::PopupMenu& background_menu();

// Entry names (toolkit object names) of the menu entries, for captions.
namespace menu_entry {
inline constexpr const char* toggle_border = "toggle_item_border";
inline constexpr const char* toggle_blend = "toggle_item_blend";
inline constexpr const char* add_text = "add_item_text";
inline constexpr const char* clear_sprite = "clear_item_sprite";
inline constexpr const char* delete_item = "delete_item";
inline constexpr const char* copy_rect = "copy_item_rect";
inline constexpr const char* visit_site = "visit_site";
inline constexpr const char* clear_background = "clear_background";
inline constexpr const char* open_layout = "open_layout";
inline constexpr const char* save_layout = "save_layout";
}  // namespace menu_entry
