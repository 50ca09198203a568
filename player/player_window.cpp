/*
 * Describes the player's window as data and gives name lookup into it. player_window_form returns
 * a FormSpec with seven visible controls, a one-second timer, a drop target and a hidden engine
 * host, each tied to a handler from player_handlers. run_player hands the spec to Form::create and
 * stores the result in player_window. Only after that may player_control be used, since it goes
 * through that pointer.
 */
#include "player/player_window.h"

#include "player/player_handlers.h"

using platform::ControlKind;
using platform::ControlSpec;

platform::Form* player_window = nullptr;

platform::Control& player_control(const platform::Text& name) {
  return player_window->control(name);
}

namespace {

ControlSpec control(const platform::Text& name, ControlKind kind) {
  ControlSpec spec;
  spec.name = name;
  spec.kind = kind;
  return spec;
}

ControlSpec placed(const platform::Text& name, ControlKind kind, int32_t x, int32_t y,
                   int32_t width, int32_t height) {
  ControlSpec spec = control(name, kind);
  spec.x = x;
  spec.y = y;
  spec.width = width;
  spec.height = height;
  return spec;
}

ControlSpec label(const platform::Text& name, int32_t x, int32_t y, int32_t width, int32_t height) {
  return placed(name, ControlKind::Label, x, y, width, height);
}

// Both sliders run 1..100; the kind itself is horizontal, page 5, line 1, ticks below.
ControlSpec slider(const platform::Text& name, int32_t x, int32_t y, int32_t position,
                   platform::Handler on_changed) {
  ControlSpec spec = placed(name, ControlKind::Slider, x, y, 256, 16);
  spec.minimum = 1;
  spec.maximum = 100;
  spec.position = position;
  spec.on_event = std::move(on_changed);
  return spec;
}

// Both buttons start disabled: nothing can be clicked before a sound is loaded.
ControlSpec button(const platform::Text& name, int32_t x, const platform::Text& caption,
                   platform::Handler on_click) {
  // Both buttons share y 50 and a 71 by 68 size; only x differs (279 and 363).
  ControlSpec spec = placed(name, ControlKind::Button, x, 50, 71, 68);
  spec.caption = caption;
  spec.disabled = true;
  spec.on_event = std::move(on_click);
  return spec;
}

}  // namespace

platform::FormSpec player_window_form() {
  platform::FormSpec form;
  form.title = "Tunelet v0.1";
  form.x = 50;
  form.y = 50;
  form.outer_width = 453;
  form.outer_height = 161;
  form.on_created = on_player_window_created;

  auto& c = form.controls;
  // The control names are the keys player_control looks up, so they must match the names used in
  // player_handlers.
  c.push_back(label(GBK("标签2"), 9, 9, 424, 24));  // the loaded file's path
  c.push_back(label(GBK("进度标签"), 14, 41, 88, 16));
  c.push_back(slider(GBK("滑块条1"), 7, 60, 1, on_seek_slider_changed));
  c.push_back(label(GBK("音量标签"), 14, 85, 88, 16));
  // The volume slider starts at 80 of 1..100, while the seek slider starts at 1, its minimum.
  c.push_back(slider(GBK("音量滑块条"), 5, 101, 80, on_volume_slider_changed));
  c.push_back(button(GBK("播放_按钮"), 279, GBK("播放"), on_play_button));
  c.push_back(button(GBK("停止_按钮"), 363, GBK("停止"), on_stop_button));

  ControlSpec timer = control(GBK("时钟1"), ControlKind::Timer);
  timer.interval_ms = 1000;
  // Refreshes the progress and volume labels and the seek slider once a second.
  timer.on_event = on_player_tick;
  c.push_back(timer);

  // Registered on the window itself once the window exists (on_player_window_created).
  ControlSpec drop = control(GBK("拖放对象"), ControlKind::DropTarget);
  // on_text receives the dropped file's path, which open_sound_file loads and plays.
  drop.on_text = open_sound_file;
  c.push_back(drop);

  // Never shown: its native window only hosts the engine's 32 x 32 surface.
  ControlSpec host = label(GBK("标签1"), 432, 36, 24, 16);
  host.hidden = true;
  c.push_back(host);
  return form;
}
