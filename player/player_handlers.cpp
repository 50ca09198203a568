#include "player/player_handlers.h"

#include <memory>
#include <string>

#include "binding/engine_settings.h"
#include "platform/files.h"
#include "player/player_globals.h"
#include "player/player_window.h"
#include "player/slider_units.h"

using platform::Control;
using platform::Text;

namespace {

Control& play_button() { return player_control(GBK("播放_按钮")); }
Control& stop_button() { return player_control(GBK("停止_按钮")); }
Control& seek_slider() { return player_control(GBK("滑块条1")); }
Control& volume_slider() { return player_control(GBK("音量滑块条")); }

bool sound_loaded() { return current_sound->effect != 0; }

// "进度:%d/%d" and "音量:%d/%d": position first, then maximum.
Text fraction_caption(const Text& prefix, int32_t position, int32_t maximum) {
  return prefix + std::to_string(position) + "/" + std::to_string(maximum);
}

}  // namespace

int32_t on_player_engine_frame() { return 0; }

void on_player_window_created() {
  auto settings = std::make_unique<EngineSettings>();
  settings->parent_window = player_control(GBK("标签1")).window_handle();
  settings->frame_routine = on_player_engine_frame;
  settings->screen_width = 32;
  settings->screen_height = 32;
  settings->use_sound = 1;
  player_engine->StartFromSettings(*settings, true);

  player_control(GBK("拖放对象")).register_drop(player_window->window_handle());

  const auto arguments = platform::command_line_args();
  if (!arguments.empty()) open_sound_file(platform::join_arguments(arguments));
}

void open_sound_file(const Text& path) {
  // The old channel is not stopped here; its handle stays in current_sound.
  if (sound_loaded()) {
    stop_button().set_disabled(true);
    player_engine->Effect_Free(*current_sound);
  }
  current_sound->effect = player_engine->Effect_Load(path);
  if (!sound_loaded()) return;  // silent: captions and labels keep their texts

  player_control(GBK("标签2")).set_caption(path);
  play_button().set_caption(GBK("播放"));
  play_button().set_disabled(false);
  // The stop button is disabled (or no channel exists yet): this plays from the start.
  on_play_button();
}

void on_play_button() {
  if (!sound_loaded()) return;
  Control& play = play_button();
  const Text caption = play.caption();
  if (caption == GBK("播放")) {
    if (current_sound->channel != 0 && !stop_button().disabled()) {
      // Paused or ended: carry on with the same channel.
      player_engine->Channel_Resume(*current_sound);
      play.set_caption(GBK("暂停"));
      return;
    }
    player_engine->Effect_Play(*current_sound);
    play.set_caption(GBK("暂停"));
    stop_button().set_disabled(false);
    seek_slider().set_maximum(slider_units(player_engine->Channel_GetLength(*current_sound)));
  } else if (caption == GBK("暂停")) {
    player_engine->Channel_Pause(*current_sound);
    play.set_caption(GBK("播放"));
  }
}

void on_stop_button() {
  if (!sound_loaded()) return;
  player_engine->Channel_Stop(*current_sound);
  stop_button().set_disabled(true);
  play_button().set_caption(GBK("播放"));
}

void on_player_tick() {
  if (!sound_loaded()) return;
  Control& seek = seek_slider();
  seek.set_position(slider_units(player_engine->Channel_GetPos(*current_sound)));
  // Read back, not the value written: the slider keeps what it stored.
  player_control(GBK("进度标签"))
      .set_caption(fraction_caption(GBK("进度:"), seek.position(), seek.maximum()));

  // The end of the sound: the stop button keeps its state, so a play click resumes.
  if (player_engine->Channel_IsPlaying(*current_sound) == 0) play_button().set_caption(GBK("播放"));

  Control& volume = volume_slider();
  player_control(GBK("音量标签"))
      .set_caption(fraction_caption(GBK("音量:"), volume.position(), volume.maximum()));
}

void on_seek_slider_changed() {
  if (!sound_loaded()) return;
  player_engine->Channel_SetPos(*current_sound, static_cast<float>(seek_slider().position()));
}

// Only a move sends the volume: a channel started later runs at the engine's
// volume for a new channel until the slider is moved again.
void on_volume_slider_changed() {
  if (!sound_loaded()) return;
  player_engine->Channel_SetVolume(*current_sound, volume_slider().position());
}
