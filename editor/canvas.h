// The window's created and size-changed handlers and the canvas scrolling.
#pragma once

void on_editor_window_created();
void on_window_resized();
void on_canvas_hscroll();
void on_canvas_vscroll();

#include <cstdint>
#include <string_view>

// After the canvas took a new size (a background, an opened layout): pane 0 reads
// "path,宽:W 高:H" and both scroll bars start again at 0 with the canvas's range.
void show_canvas_size(std::string_view path);
