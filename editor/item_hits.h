// Whether the engine mouse position is on an item: one rule for the hover, the
// selection and the right-button menu.
#pragma once

#include "editor/model.h"

// Whether the engine mouse position lies in the box (one engine question).
bool mouse_on(CColl& box);

// How many of an item's boxes a test asks about, in the fixed order: the frame,
// the top, bottom, left and right handles, then the top-left and bottom-left
// corner handles.
enum class ItemBoxes { frame_and_sides = 5, frame_sides_and_left_corners = 7 };

// Asks about the item's boxes in that order; the first hit ends the asking.
bool mouse_on_item(LayoutItem& item, ItemBoxes boxes);
