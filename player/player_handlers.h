// The player's event handlers. The playing state lives in the controls: the
// play button's caption ("播放" or "暂停") and whether the stop button is disabled.
#pragma once

#include <cstdint>

#include "platform/text.h"

// Created event of the window: starts the engine, registers the drop target and
// opens the file named on the command line.
void on_player_window_created();

// Got-file event of the drop target; also the command-line file.
void open_sound_file(const platform::Text& path);

void on_play_button();
void on_stop_button();
void on_player_tick();
void on_seek_slider_changed();
void on_volume_slider_changed();

// The engine's frame routine: the player draws nothing.
int32_t on_player_engine_frame();
