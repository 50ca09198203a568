// Runs against an engine library that lacks Random_Seed_e and Timer_GetTime_e
// (built beside this program): the first call of either must end the process.
#include <cstdio>
#include <cstring>

#include "binding/system.h"
#include "platform/forms.h"
#include "platform/runtime.h"

namespace {
void exit_routine() { std::fprintf(stderr, "exit routine ran\n"); }

// As the programs start: a window whose 30 ms timer calls the engine, and a
// created handler whose engine call fails first.
int in_a_window(System& engine) {
  platform::FormSpec spec;
  spec.title = "missing export";
  spec.outer_width = 200;
  spec.outer_height = 100;
  spec.controls.push_back({.name = "tick",
                           .kind = platform::ControlKind::Timer,
                           .interval_ms = 30,
                           .on_event = [&engine] {
                             std::fprintf(stderr, "tick\n");
                             engine.Timer_GetTime();
                           }});
  spec.on_created = [&engine] { engine.Random_Seed(); };
  std::unique_ptr<platform::Form> form = platform::Form::create(spec);
  form->open();
  std::fprintf(stderr, "window opened\n");
  return platform::message_loop();
}
}  // namespace

int main(int argc, char** argv) {
  platform::runtime_start(argc, argv);
  platform::register_exit_routine(exit_routine);
  System engine;
  engine.Random_Int(0, 1);  // a present export binds and works
  std::fprintf(stderr, "bound Random_Int_e\n");
  if (argc > 1 && std::strcmp(argv[1], "--in-a-window") == 0) return in_a_window(engine);
  engine.Random_Seed();
  std::fprintf(stderr, "call returned\n");
  platform::end_program(0);
}
