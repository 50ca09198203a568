// The window's created and size-changed handlers and the canvas scrolling.
#pragma once

void on_editor_window_created();
void on_window_resized();
void on_canvas_hscroll();
void on_canvas_vscroll();
