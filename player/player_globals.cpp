#include "player/player_globals.h"

std::unique_ptr<System> player_engine;
std::unique_ptr<EffectChannel> current_sound;

void init_player_globals() {
  player_engine = std::make_unique<System>();
  current_sound = std::make_unique<EffectChannel>();
}

// Destroying the System object leaves the engine running; the loaded effect
// and its channel are left to the engine as well.
void free_player_globals() {
  player_engine.reset();
  current_sound.reset();
}
