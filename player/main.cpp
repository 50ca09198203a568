// Tunelet, the sound player.
#include "platform/runtime.h"
#include "player/player_program.h"

int main(int argc, char** argv) {
  platform::runtime_start(argc, argv);
  platform::end_program(run_player());
}
