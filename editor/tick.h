// The 30 ms tick: hover, mouse editing, drawing the canvas, the hover loop.
#pragma once

#include <cstdint>

#include "editor/model.h"

void on_tick();
// Ticks run to their end since the program started (for waiting on the editor).
uint64_t completed_ticks();
int32_t update_hover();
int32_t on_engine_frame();

// One item's boxes moved and sized to its rect, and the item drawn.
void draw_item(LayoutItem& item);
// The eight handles placed around the rect.
void place_item_handles(LayoutItem& item);
// Where a handle's origin goes for a rect (floor for the halves).
struct HandlePositions {
  float top_x, top_y, bottom_x, bottom_y, left_x, left_y, right_x, right_y;
  float top_left_x, top_left_y, bottom_left_x, bottom_left_y;
  float top_right_x, top_right_y, bottom_right_x, bottom_right_y;
};
HandlePositions handle_positions(const ItemRect& rect);

void draw_items();
void run_hover_loop();
