/*
 * Tests the engine mouse position against an item's collision boxes, taking the first five or
 * seven from one fixed order.
 */
#include "editor/item_hits.h"

bool mouse_on(CColl& box) { return box.TestPoint(mouse_pos.x, mouse_pos.y); }

bool mouse_on_item(LayoutItem& item, ItemBoxes boxes) {
  CColl* const order[] = {item.hit_box.get(),           item.handle_top.get(),
                          item.handle_bottom.get(),     item.handle_left.get(),
                          item.handle_right.get(),      item.handle_top_left.get(),
                          item.handle_bottom_left.get()};
  // The enum value is the box count, so 5 tests the frame and the four side handles.
  const int count = static_cast<int>(boxes);
  for (int i = 0; i < count; ++i)
    if (mouse_on(*order[i])) return true;
  return false;
}
