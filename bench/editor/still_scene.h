// The side-by-side scene with the pointer still: 200 framed text boxes without
// text in 20 columns of 10 rows, nothing changing from tick to tick. Shared by
// the offscreen tick benchmark and the one in the shown window.
#pragma once

#include "editor/model.h"

inline void make_still_scene() {
  items.clear();
  selected_index = 0;
  for (int i = 0; i < 200; ++i) {
    LayoutItem item;
    const int x = 10 + (i % 20) * 32, y = 10 + (i / 20) * 24;
    build_text_item_boxes(item);
    item.hit_box->SetPoint(static_cast<float>(x), static_cast<float>(y));
    finish_text_item(item);
    item.rect = {x, y, 26, 18};
    append_item(item);
  }
}
