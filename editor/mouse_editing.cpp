/*
 * Drives item editing from the mouse buttons, once per tick, keeping press edges and drag state in
 * the model globals. A right press opens the item menu for the topmost item under the mouse, or
 * else the background menu. A left press on the selected item starts a handle resize or a drag,
 * and with no selection it adds a new text item and selects it. While the button is held the item
 * follows the mouse; on release the hit box geometry goes back into rect and the selection is
 * cleared.
 */
#include "editor/mouse_editing.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "editor/item_hits.h"
#include "editor/model.h"
#include "editor/window.h"
#include "platform/winapi.h"

namespace {

using platform::VK_LBUTTON;
using platform::VK_RBUTTON;

constexpr double EPSILON = 1e-07;

bool button_down(int32_t virtual_key) {
  return (static_cast<uint16_t>(platform::GetAsyncKeyState(virtual_key)) &
          platform::KEY_HELD_BIT) != 0;
}

// Toward zero, as the rect fields take every real value; saturates instead of
// overflowing for a value past the int32 range.
int32_t trunc_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  // For example, 12.9 gives 12 and -3.7 gives -3.
  return static_cast<int32_t>(v);
}

bool resizing(const LayoutItem& s) {
  return s.resize_top || s.resize_bottom || s.resize_left || s.resize_right;
}

void start_resize(LayoutItem& s, bool top, bool bottom, bool left, bool right) {
  if (top) s.resize_top = 1;
  if (bottom) s.resize_bottom = 1;
  if (left) s.resize_left = 1;
  if (right) s.resize_right = 1;
  // Only the axes being resized record their start: the top-left handle sets resize_top and
  // resize_left and saves y, height, x and width.
  if (top || bottom) {
    s.resize_start_y = s.rect.y;
    s.resize_start_height = s.rect.height;
  }
  if (left || right) {
    s.resize_start_x = s.rect.x;
    s.resize_start_width = s.rect.width;
  }
}

// Rows 1 to 9: the first whose box is hit (and whose conditions hold) wins.
void press_on_item(LayoutItem& s) {
  struct Row {
    CColl* box;
    bool top, bottom, left, right;
  };
  const Row rows[] = {
      {s.handle_top.get(), true, false, false, false},
      {s.handle_bottom.get(), false, true, false, false},
      {s.handle_left.get(), false, false, true, false},
      {s.handle_right.get(), false, false, false, true},
      {s.handle_top_left.get(), true, false, true, false},
      {s.handle_bottom_left.get(), false, true, true, false},
      {s.handle_top_right.get(), true, false, false, true},
      {s.handle_bottom_right.get(), false, true, false, true},
  };
  for (const Row& row : rows) {
    // A hidden border disables all eight handles, and an item already resizing ignores further
    // handle hits; the return means a handle hit never also starts a grab.
    if (mouse_on(*row.box) && !resizing(s) && s.border_hidden == 0) {
      start_resize(s, row.top, row.bottom, row.left, row.right);
      return;
    }
  }
  if (mouse_on(*s.hit_box) && !resizing(s)) {
    grab_taken = 1;
    // The offset keeps the clicked point fixed on the item: a click at (130, 45) on an item at
    // (100, 40) gives (30, 5), and held_step sets rect to the mouse minus that.
    grab_offset.x = static_cast<float>(static_cast<double>(mouse_pos.x) - s.rect.x);
    grab_offset.y = static_cast<float>(static_cast<double>(mouse_pos.y) - s.rect.y);
  }
}

void start_text_box() {
  LayoutItem item;
  build_text_item_boxes(item);
  // The new box starts at the press point; its size comes from box_drawing_step while held, and
  // release_step turns it into rect.
  create_start = mouse_pos;
  item.hit_box->SetPoint(create_start.x, create_start.y);
  finish_text_item(item);
  selected_index = append_item(item);
}

void press_step() {
  if (selected_index > 0) {
    // An index left past the end by a delete or an open names nothing to press on.
    if (LayoutItem* s = selected_item()) press_on_item(*s);
    return;
  }
  start_text_box();
}

void resize_step(LayoutItem& s) {
  if (s.border_hidden != 0) return;
  const double mx = mouse_pos.x, my = mouse_pos.y;
  const bool moved_y = mouse_pos.y != last_mouse_pos.y;
  const bool moved_x = mouse_pos.x != last_mouse_pos.x;
  if (s.resize_top && moved_y) {
    // The bottom edge stays at start_y + start_height: with start y 100 and height 50, a mouse at
    // y 80 gives y 80 and height 70, while a mouse at 160 moves y to 160 but keeps the old height,
    // since 100 + 50 - 160 is not positive.
    s.rect.y = trunc_i32(my);
    const double v = static_cast<double>(s.resize_start_y) + s.resize_start_height - s.rect.y;
    if (v > EPSILON) s.rect.height = trunc_i32(v);
  }
  if (s.resize_bottom && moved_y) {
    const double v = my - s.resize_start_y;
    if (v > EPSILON) s.rect.height = trunc_i32(v);
  }
  if (s.resize_left && moved_x) {
    s.rect.x = trunc_i32(mx);
    const double v = static_cast<double>(s.resize_start_x) + s.resize_start_width - s.rect.x;
    if (v > EPSILON) s.rect.width = trunc_i32(v);
  }
  if (s.resize_right && moved_x) {
    const double v = mx - s.resize_start_x;
    if (v > EPSILON) s.rect.width = trunc_i32(v);
  }
}

// The outline of a box being drawn, from the press point to the mouse; drawn
// before the items, so it lies under all of them.
void box_drawing_step(LayoutItem& s) {
  if (s.border_hidden != 0) return;
  // Dragging up or left gives a negative width or height, which is kept until release_step flips
  // it.
  s.hit_box->SetWH(static_cast<float>(static_cast<double>(mouse_pos.x) - create_start.x),
                   static_cast<float>(static_cast<double>(mouse_pos.y) - create_start.y));
  s.sprite->RenderStretch(create_start.x, create_start.y, mouse_pos.x, mouse_pos.y);
  s.hit_box->Render();
}

void held_step() {
  LayoutItem* s = selected_item();
  if (!s) return;
  // A grab wins over a resize, and an item neither grabbed nor resizing is treated as a box still
  // being drawn.
  if (grab_taken == 1) {
    s->rect.x = trunc_i32(static_cast<double>(mouse_pos.x) - grab_offset.x);
    s->rect.y = trunc_i32(static_cast<double>(mouse_pos.y) - grab_offset.y);
  } else if (resizing(*s)) {
    resize_step(*s);
  } else {
    box_drawing_step(*s);
  }
}

void show_item_rect(const ItemRect& r) {
  char buffer[96];
  const int n =
      std::snprintf(buffer, sizeof buffer, "x:%d,y:%d,w:%d,h:%d", r.x, r.y, r.width, r.height);
  status_bar().set_pane_text(2, n < 0 ? platform::Text() : platform::Text(buffer));
}

// The geometry comes back from the hit box: the rect as the last drawing step
// set it, or the start point and signed size of a box being drawn.
void release_step() {
  if (LayoutItem* s = selected_item()) {
    CColl& box = *s->hit_box;
    const double x = box.GetX(), y = box.GetY(), w = box.GetW(), h = box.GetH();
    // A negative size means the box was drawn up or left, so the far corner becomes the origin: x
    // 200 with w -50 gives x 150 and width 50.
    s->rect.x = w < -EPSILON ? trunc_i32(x + w) : trunc_i32(x);
    s->rect.y = h < -EPSILON ? trunc_i32(y + h) : trunc_i32(y);
    s->rect.width = trunc_i32(std::fabs(w));
    s->rect.height = trunc_i32(std::fabs(h));
    show_item_rect(s->rect);
    s->resize_top = s->resize_bottom = s->resize_left = s->resize_right = 0;
  }
  grab_offset = {};
}

}  // namespace

void run_right_button() {
  if (!button_down(VK_RBUTTON)) {
    right_was_down = 0;
    return;
  }
  if (right_was_down != 0) return;
  right_was_down = 1;
  context_index = 0;
  // Scanned from last to first, so the item drawn on top, later in drawing order, gets the menu.
  for (int32_t i = static_cast<int32_t>(items.size()); i >= 1; --i) {
    LayoutItem& item = items[static_cast<size_t>(i) - 1];
    if (mouse_on_item(item, ItemBoxes::frame_and_sides)) {
      item_menu().set_caption(menu_entry::toggle_blend, item.blend_multiply != 0
                                                            ? GBK("取消混合模式")
                                                            : GBK("置混合(颜色_乘)"));
      context_index = i;
      item_menu().popup();
      break;
    }
  }
  if (context_index == 0) background_menu().popup();
}

void run_left_button() {
  if (!button_down(VK_LBUTTON)) {
    // release_step runs only on the tick the button goes up; every tick with the button up also
    // drops the grab and the selection.
    if (left_was_down == 1) release_step();
    left_was_down = 0;
    grab_taken = 0;
    selected_index = 0;
    return;
  }
  if (left_was_down == 0) {
    left_was_down = 1;
    press_step();
  }
  held_step();
  // Saved after the held step, so the next resize_step compares against the previous held tick.
  last_mouse_pos = mouse_pos;
}

void run_mouse_editing() {
  run_right_button();
  run_left_button();
}
