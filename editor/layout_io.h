// The layout in memory and layout files: the plain text built from the
// background and the items, the records read back applied to them, and the
// files written and read.
#pragma once

#include <string>

#include "editor/layout_text.h"
#include "platform/text.h"

namespace layout {

// The header record (background path, canvas size), then one record per item
// whose width is above 0, in list order.
std::string build_layout_text();

// Destroys every item (its binding objects and texts); nothing else changes.
void remove_all_items();

// The header, when there is one, rebuilds the background, the canvas and the
// view; then each item record adds an item, in order, each image record with
// the texture loaded for it.
void apply_layout_records(const LayoutRecords& records);

// Save: the plain text, encrypted with the key text of the settings, written
// atomically. False when the file could not be written (the old one is kept).
bool write_layout_file(const platform::Text& path);

// Open: every item is removed first, then the file is read, decrypted, read
// into records (parse_layout_text) and those are applied. A file that cannot
// be read, or is empty, leaves no items and changes nothing else.
void read_layout_file(const platform::Text& path);

}  // namespace layout
