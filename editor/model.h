// The layout being edited: the item record, the item list, the background and
// the rest of the editor's module globals.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "binding/ccoll.h"
#include "binding/font.h"
#include "binding/records.h"
#include "binding/spr.h"
#include "binding/system.h"
#include "platform/text.h"
#include "platform/winapi.h"

// An item's geometry in canvas pixels.
struct ItemRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// One item of the layout. A fresh record is zero-filled and its ten binding
// objects exist but name no engine object. Copying clones every object field
// in field order and duplicates the texts; destroying frees the binding objects
// only: the engine sprite, boxes and texture stay in the engine.
struct LayoutItem {
  std::unique_ptr<CColl> hit_box;
  std::unique_ptr<Spr> sprite;
  int32_t resize_top = 0;
  int32_t resize_bottom = 0;
  int32_t resize_left = 0;
  int32_t resize_right = 0;
  platform::Text text;
  int32_t is_image = 0;
  int32_t resize_start_y = 0;
  int32_t resize_start_height = 0;
  int32_t resize_start_x = 0;
  int32_t resize_start_width = 0;
  std::unique_ptr<CColl> handle_top;
  std::unique_ptr<CColl> handle_bottom;
  std::unique_ptr<CColl> handle_left;
  std::unique_ptr<CColl> handle_right;
  std::unique_ptr<CColl> handle_top_left;
  std::unique_ptr<CColl> handle_bottom_left;
  std::unique_ptr<CColl> handle_top_right;
  std::unique_ptr<CColl> handle_bottom_right;
  platform::Text image_path;
  ItemRect rect;
  int32_t border_hidden = 0;
  int32_t blend_multiply = 0;

  LayoutItem();
  LayoutItem(const LayoutItem& other);
  LayoutItem& operator=(const LayoutItem& other);
  LayoutItem(LayoutItem&&) noexcept = default;
  LayoutItem& operator=(LayoutItem&&) noexcept = default;
  ~LayoutItem() = default;
};

// Editor module globals. The objects exist between init_editor_globals and
// free_editor_globals.
extern std::vector<LayoutItem> items;  // drawing order; addressed 1-based
extern int32_t selected_index;         // 1-based into items, 0 = none
extern std::unique_ptr<System> engine;
extern int32_t has_background;
extern std::unique_ptr<Spr> background_sprite;
extern int32_t canvas_width;
extern int32_t canvas_height;
extern platform::Text background_path;
extern std::unique_ptr<Font> item_font;
extern PointF mouse_pos;            // engine mouse position, canvas pixels
extern platform::POINT cursor_pos;  // screen cursor position
extern int32_t right_was_down;
extern int32_t left_was_down;
extern int32_t context_index;
extern int32_t grab_taken;
extern PointF grab_offset;
extern PointF create_start;
extern PointF last_mouse_pos;

void init_editor_globals();
// Ends the items first to last, then the list, engine, background_sprite,
// background_path and item_font, in this order; the plain values last.
void free_editor_globals();
// Every global that is no object back to its start value: no items, nothing
// selected, no background, a 0 x 0 canvas, the mouse state at rest. The engine,
// the background sprite and the font are left as they are. A new global gets
// its start value here.
void reset_editor_globals();

// The item that a 1-based index names, nullptr when it names none (0, negative,
// or past the end after a delete or a layout open).
LayoutItem* item_at(int32_t index);
inline LayoutItem* selected_item() { return item_at(selected_index); }

// Making an item (shared by every road that adds one). Boxes are made with the
// engine handle of `engine`.
// Image item over a loaded texture: sprite over the whole texture, hit box
// (0, 0, tw, th) without colour, then the eight handles. rect, is_image,
// border_hidden, image_path are left for the road to set.
void build_image_item(LayoutItem& item, Texture& texture, int32_t tw, int32_t th);
// The eight 6 x 6 white handle boxes, in field order.
void create_item_handles(LayoutItem& item);
// Text box: hit box (0, 0, 10, 10) without colour, the eight handles; then the
// caller places the hit box and calls finish_text_item for the translucent
// backing sprite.
void build_text_item_boxes(LayoutItem& item);
void finish_text_item(LayoutItem& item);

// Appends a copy of the record (the list's record names the same engine objects);
// returns the new item count.
int32_t append_item(const LayoutItem& item);
