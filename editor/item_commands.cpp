/*
 * Opens images and runs the item and background menu commands by editing the shared model: items,
 * the 1-based selected_index, the background sprite and the canvas globals. The first image opened
 * becomes the background and sizes the canvas; later ones become selected image items. Item
 * commands act on selected_item() and do nothing when it is null.
 */
#include "editor/item_commands.h"

#include <cstdio>

#include "binding/colors.h"
#include "binding/home_page.h"
#include "editor/canvas.h"
#include "editor/model.h"
#include "editor/window.h"
#include "platform/forms.h"
#include "platform/winapi.h"

namespace {

// Formats into a 64-byte stack buffer. A longer result is formatted again into a text of exactly
// that length, and an encoding error gives an empty text.
template <typename... Args>
platform::Text format(const char* pattern, Args... args) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buffer) return platform::Text(buffer, static_cast<size_t>(n));
  platform::Text text(static_cast<size_t>(n), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, args...);
  return text;
}

void make_background(const Texture& loaded, const platform::Text& path) {
  Texture texture = loaded;
  const int32_t tw = engine->Texture_GetWidth(texture);
  const int32_t th = engine->Texture_GetHeight(texture);
  background_sprite->SetTexture(texture);
  background_sprite->SetTextureRect(0, 0, static_cast<float>(tw), static_cast<float>(th));
  background_sprite->SetColor(0xFFFFFFFF);

  platform::Control& canvas = canvas_box();
  canvas.set_width(tw);
  canvas.set_height(th);
  canvas_width = canvas.width();
  canvas_height = canvas.height();
  has_background = 1;
  background_path = path;
  show_canvas_size(path);
}

void make_image_item(Texture& texture, const platform::Text& path) {
  const int32_t tw = engine->Texture_GetWidth(texture);
  const int32_t th = engine->Texture_GetHeight(texture);
  LayoutItem item;
  build_image_item(item, texture, tw, th);
  item.rect = {0, 0, tw, th};
  item.image_path = path;
  item.is_image = 1;
  item.border_hidden = 1;
  // The returned index becomes the selection, so the item menu acts on the new item.
  selected_index = append_item(item);
}

}  // namespace

// A handle of 0 means the load failed, and nothing changes.
void open_image_file(const platform::Text& path) {
  Texture texture{};
  texture.handle = engine->Texture_Load(path);
  if (texture.handle == 0) return;
  if (has_background == 0) {
    make_background(texture, path);
  } else {
    make_image_item(texture, path);
  }
}

void add_item_text() {
  // selected_index counts from 1; 0 means no item is selected.
  if (selected_index <= 0) return;
  platform::Text entered;
  if (!platform::input_box(GBK("输入要添加的文字内容(换行用 \\n)"), GBK("添加文本内容"),
                           GBK("要添加的内容"), &entered)) {
    return;
  }
  // The box is modal but the tick goes on: look the item up only now.
  if (LayoutItem* item = selected_item()) item->text = entered;
}

void toggle_item_blend() {
  LayoutItem* item = selected_item();
  if (!item) return;
  // blend_multiply records which of the two engine blend modes the sprite has; each call flips it.
  if (item->blend_multiply != 0) {
    item->blend_multiply = 0;
    item->sprite->SetBlendMode(2);
  } else {
    item->blend_multiply = 1;
    item->sprite->SetBlendMode(0);
  }
}

void copy_item_rect() {
  LayoutItem* item = selected_item();
  if (!item) return;
  const ItemRect r = item->rect;
  // The clipboard gets bare numbers: rect {10, 20, 300, 40} gives 10,20,300,40, while the message
  // shows x:10,y:20,w:300,h:40.
  if (platform::set_clipboard_text(format("%d,%d,%d,%d", r.x, r.y, r.width, r.height))) {
    platform::message_box(format("x:%d,y:%d,w:%d,h:%d", r.x, r.y, r.width, r.height) + "\r\n\r\n" +
                              GBK("获取成功,使用Ctrl+V 取出."),
                          platform::MB_ICONINFORMATION, GBK("成功"));
  } else {
    platform::message_box(GBK("获取失败."), platform::MB_ICONERROR, GBK("失败"));
  }
}

// The index counts from 1, hence the minus one when erasing.
void delete_item() {
  if (!selected_item()) return;
  // selected_index is left as it is: it now names the item that moved up.
  items.erase(items.begin() + (selected_index - 1));
}

void clear_item_sprite() {
  LayoutItem* item = selected_item();
  if (!item) return;
  // The item loses its picture and shows only as its frame with the border visible.
  item->sprite->SetTextureByHandle(0);
  item->sprite->SetColor(0x00FFFFFF);
  item->hit_box->SetColor(0xFF0000FF);
  item->border_hidden = 0;
}

void toggle_item_border() {
  LayoutItem* item = selected_item();
  // Image items keep their border hidden. The caption names what the next click will do.
  if (!item || item->is_image != 0) return;
  if (item->border_hidden != 0) {
    item->border_hidden = 0;
    item_menu().set_caption(menu_entry::toggle_border, GBK("隐藏边框"));
  } else {
    item->border_hidden = 1;
    item_menu().set_caption(menu_entry::toggle_border, GBK("显示边框"));
  }
}

void visit_site() { platform::open_url(home_page_address()); }

// Resets the background globals and the scroll ranges; the canvas keeps its size and the items
// stay.
void clear_background() {
  has_background = 0;
  background_sprite->SetTextureByHandle(0);
  background_sprite->SetColor(make_argb(0x50, 0, 0, 0));
  status_bar().set_pane_text(0, "");
  hscroll_bar().set_position(0);
  hscroll_bar().set_maximum(0);
  vscroll_bar().set_position(0);
  vscroll_bar().set_maximum(0);
  background_path.clear();
}
