/*
 * Runs the editor's periodic tick. It reads the engine's mouse position into the shared mouse_pos
 * and writes it to a status pane. It hit-tests the items from the last to the first. Then, inside
 * one engine scene, it draws the background, the items and the hovered item's handles. The shared
 * items vector, selected_index, mouse_pos and cursor_pos carry state between update_hover,
 * run_mouse_editing, draw_items and run_hover_loop, which on_tick calls in that order. draw_item
 * places each item's handles, so the handles that run_hover_loop renders follow the rect drawn in
 * the same tick.
 */
#include "editor/tick.h"

#include <cmath>
#include <cstdio>

#include "editor/item_hits.h"
#include "editor/mouse_editing.h"
#include "editor/window.h"
#include "platform/winapi.h"

namespace {

// Formats and writes pane 1 only when the position or the window changed, so a
// still pointer costs the toolkit nothing and the tick allocates nothing.
void show_mouse_position() {
  static platform::Text shown;
  static int shown_on = -1;   // window generation the pane was written on
  static PointF shown_for{};  // the position `shown` was formatted from
  if (!editor_window) return;
  const int generation = editor_window_generation();
  // Both the window generation and the exact position must match to skip the write, so after a
  // reload the new window's pane is written even when the pointer has not moved.
  if (shown_on == generation && shown_for.x == mouse_pos.x && shown_for.y == mouse_pos.y) return;
  shown_for = mouse_pos;
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, "%0.f,%0.f", static_cast<double>(mouse_pos.x),
                              static_cast<double>(mouse_pos.y));
  const char* text = (n < 0 || static_cast<size_t>(n) >= sizeof buffer) ? "" : buffer;
  // %0.f prints no decimals, so positions that format alike skip the write too: x 12.6 and 12.7
  // both give "13". A formatting failure writes an empty text.
  if (shown_on == generation && shown == text) return;
  shown = text;
  shown_on = generation;
  status_bar().set_pane_text(1, shown);
}

using platform::VK_DOWN;
using platform::VK_LEFT;
using platform::VK_RIGHT;
using platform::VK_UP;

}  // namespace

int32_t update_hover() {
  engine->Input_GetMousePos(mouse_pos);
  show_mouse_position();
  platform::GetCursorPos(&cursor_pos);
  // Walks from the last item down, so the item drawn last, on top, is tested first. selected_index
  // is 1-based with 0 meaning none, and only the first hit claims it while it is still 0.
  for (int32_t i = static_cast<int32_t>(items.size()); i >= 1; --i) {
    LayoutItem& item = items[static_cast<size_t>(i) - 1];
    const bool item_hit = mouse_on_item(item, ItemBoxes::frame_and_sides);
    if (item_hit && selected_index == 0) selected_index = i;
  }
  return 0;
}

// Engine frame callback that does the hover step of a tick and passes on its 0.
int32_t on_engine_frame() { return update_hover(); }

HandlePositions handle_positions(const ItemRect& r) {
  const double x = r.x, y = r.y, w = r.width, h = r.height;
  // Each handle sits 3 units up and left of its anchor, with the halves floored. For x 10, y 20,
  // width 100, height 50: mid_x is 57, mid_y 42, left 7, right 107, top 17, bottom 67. Width 101
  // gives 57.5, which floors to 57.
  const float mid_x = static_cast<float>(std::floor(x + w / 2 - 3));
  const float mid_y = static_cast<float>(std::floor(y + h / 2 - 3));
  const float left = static_cast<float>(x - 3);
  const float right = static_cast<float>(x - 3 + w);
  const float top = static_cast<float>(y - 3);
  const float bottom = static_cast<float>(y + h - 3);
  // The order must follow the field order of HandlePositions: top, bottom, left, right, then the
  // four corners, each as x then y.
  return {mid_x, top, mid_x, bottom, left,  mid_y, right, mid_y,
          left,  top, left,  bottom, right, top,   right, bottom};
}

void place_item_handles(LayoutItem& item) {
  const HandlePositions p = handle_positions(item.rect);
  item.handle_top->SetPoint(p.top_x, p.top_y);
  item.handle_bottom->SetPoint(p.bottom_x, p.bottom_y);
  item.handle_left->SetPoint(p.left_x, p.left_y);
  item.handle_right->SetPoint(p.right_x, p.right_y);
  item.handle_top_left->SetPoint(p.top_left_x, p.top_left_y);
  item.handle_bottom_left->SetPoint(p.bottom_left_x, p.bottom_left_y);
  item.handle_top_right->SetPoint(p.top_right_x, p.top_right_y);
  item.handle_bottom_right->SetPoint(p.bottom_right_x, p.bottom_right_y);
}

void draw_item(LayoutItem& item) {
  const ItemRect& r = item.rect;
  const float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
  item.hit_box->SetPoint(x, y);
  item.hit_box->SetWH(static_cast<float>(r.width), static_cast<float>(r.height));
  // A hidden border skips the hit box and the stretched sprite, but the sprite at its origin and
  // any text are still drawn.
  if (item.border_hidden == 0) {
    item.hit_box->Render();
    item.sprite->RenderStretch(x, y, static_cast<float>(static_cast<double>(r.x) + r.width),
                               static_cast<float>(static_cast<double>(r.y) + r.height));
  }
  item.sprite->Render(x, y);
  if (!item.text.empty()) item_font->Printf(r.x, r.y, item.text);
  // Placed after drawing so that run_hover_loop, later in the same tick, renders the handles
  // around the rect just drawn.
  place_item_handles(item);
}

void draw_items() {
  for (LayoutItem& item : items) {
    // Items of zero width are skipped, so they are neither drawn nor given fresh handle positions.
    if (item.rect.width != 0) draw_item(item);
  }
}

void run_hover_loop() {
  for (int32_t i = static_cast<int32_t>(items.size()); i >= 1; --i) {
    LayoutItem& item = items[static_cast<size_t>(i) - 1];
    const bool hovered = mouse_on_item(item, ItemBoxes::frame_sides_and_left_corners);
    // Only a hovered item, while nothing is selected, gets past this point.
    if (!hovered || selected_index != 0) continue;

    const bool any_arrow =
        engine->Input_GetKeyState(VK_RIGHT) != 0 || engine->Input_GetKeyState(VK_LEFT) != 0 ||
        engine->Input_GetKeyState(VK_UP) != 0 || engine->Input_GetKeyState(VK_DOWN) != 0;
    // Held arrow keys nudge the hovered item's rect by one unit per key per tick, and its handles
    // are not shown in that tick.
    if (any_arrow) {
      // Asked again, one key at a time: opposite keys cancel.
      if (engine->Input_GetKeyState(VK_RIGHT) != 0) item.rect.x += 1;
      if (engine->Input_GetKeyState(VK_LEFT) != 0) item.rect.x -= 1;
      if (engine->Input_GetKeyState(VK_UP) != 0) item.rect.y -= 1;
      if (engine->Input_GetKeyState(VK_DOWN) != 0) item.rect.y += 1;
      continue;
    }
    item.handle_top->Render();
    item.handle_bottom->Render();
    item.handle_left->Render();
    item.handle_right->Render();
    item.handle_top_left->Render();
    item.handle_bottom_left->Render();
    item.handle_top_right->Render();
    item.handle_bottom_right->Render();
    // Once selected_index is set, no lower item shows its handles in the rest of this loop.
    selected_index = i;
    // With the border hidden, the hit box is drawn here instead, and only for the hovered item.
    if (item.border_hidden != 0) item.hit_box->Render();
  }
}

namespace {
uint64_t ticks_done = 0;
}  // namespace

uint64_t completed_ticks() { return ticks_done; }

void on_tick() {
  // A popup menu shown from inside a tick runs a nested event loop in which the
  // timer keeps firing: one tick at a time.
  static bool running = false;
  if (running) return;
  running = true;
  update_hover();
  engine->Gfx_BeginScene();
  engine->Gfx_Clear(0xFF808080);
  background_sprite->Render();
  // Mouse editing runs only when the window under the screen cursor is the engine's own window,
  // not when a menu or another window covers it.
  if (platform::WindowFromPoint(cursor_pos) == engine->GetWindow()) run_mouse_editing();
  draw_items();
  run_hover_loop();
  engine->Gfx_EndScene();
  // Only ticks that reach this point are counted; a tick that returns early because another is
  // running adds nothing.
  ++ticks_done;
  running = false;
}
