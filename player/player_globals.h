// The player module's globals: its one engine object and its one sound.
#pragma once

#include <memory>

#include "binding/records.h"
#include "binding/system.h"

// Made by init_player_globals with engine handle 0; started when the window is created.
extern std::unique_ptr<System> player_engine;
// effect: the loaded sound (0 = none); channel: where it was last started. The
// channel is never cleared, only replaced by the next play.
extern std::unique_ptr<EffectChannel> current_sound;

void init_player_globals();
void free_player_globals();
