/*
 * Connects the editor window to the engine and keeps the canvas frame, its scroll bars and the
 * status bar sized to the window. The scroll handlers move the canvas inside its frame.
 */
#include "editor/canvas.h"

#include "binding/engine_settings.h"
#include "editor/item_commands.h"
#include "editor/model.h"
#include "editor/tick.h"
#include "editor/window.h"
#include "platform/files.h"

#include <string>

void on_editor_window_created() {
  auto settings = std::make_unique<EngineSettings>();
  settings->parent_window = canvas_box().window_handle();
  settings->frame_routine = on_engine_frame;
  settings->screen_width = 2048;
  settings->screen_height = 2048;
  // The engine draws into the canvas box window and calls on_engine_frame each frame. Afterwards,
  // the command-line arguments, joined into one path, are opened as an image.
  engine->StartFromSettings(*settings, true);

  item_font->Create(GBK("宋体"), 12, 0, 0, 0);
  drop_target().register_drop(canvas_frame().window_handle());
  background_sprite->CreateByHandle(0, 0, 0, 0, 0);

  const std::vector<platform::Text> args = platform::command_line_args();
  if (!args.empty()) open_image_file(platform::join_arguments(args));
}

void on_window_resized() {
  const int32_t w = editor_window->client_width();
  const int32_t h = editor_window->client_height();
  platform::Control& frame = canvas_frame();
  // With an 800 by 600 client area, the frame is 783 by 563 at (2, 2). The vertical bar is 15 wide
  // on its right, the horizontal bar overlaps its bottom 3 pixels, and the status panes are 560,
  // 80 and 160 wide.
  frame.move(2, 2, w - 17, h - 37);

  platform::Control& vscroll = vscroll_bar();
  vscroll.move(frame.left() + frame.width(), frame.top(), 15, frame.height());
  platform::Control& hscroll = hscroll_bar();
  hscroll.move(2, frame.top() + frame.height() - 3, frame.width(), 15);

  platform::Control& status = status_bar();
  status.set_pane_width(0, static_cast<int32_t>(w * 0.7));
  status.set_pane_width(1, static_cast<int32_t>(w * 0.1));
  status.set_pane_width(2, static_cast<int32_t>(w * 0.2));

  // The ranges keep 30 pixels of slack and go negative for a canvas narrower than the window less
  // 30.
  hscroll.set_maximum(canvas_box().width() - w + 30);
  vscroll.set_maximum(canvas_box().height() - h + 30);
}

namespace {
// The first ten positions leave the canvas in place; each further one moves it
// a pixel.
int32_t canvas_offset(int32_t position) { return position < 10 ? 0 : 10 - position; }
}  // namespace

// Scroll position 15 puts the canvas at -5; positions up to 10 leave it at 0.
void on_canvas_hscroll() { canvas_box().set_left(canvas_offset(hscroll_bar().position())); }

void on_canvas_vscroll() { canvas_box().set_top(canvas_offset(vscroll_bar().position())); }

void show_canvas_size(std::string_view path) {
  platform::Control& canvas = canvas_box();
  platform::Text text(path);
  text += ',';
  text += GBK("宽:");
  text += std::to_string(canvas.width());
  text += ' ';
  text += GBK("高:");
  text += std::to_string(canvas.height());
  status_bar().set_pane_text(0, text);

  platform::Control& hscroll = hscroll_bar();
  hscroll.set_position(0);
  hscroll.set_maximum(canvas.width() - hscroll.width());
  platform::Control& vscroll = vscroll_bar();
  vscroll.set_position(0);
  vscroll.set_maximum(canvas.height() - vscroll.height());
}
