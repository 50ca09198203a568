// Runs against an engine library that lacks Random_Seed_e (built beside this
// program): the first call of that export must end the process.
#include <cstdio>

#include "binding/system.h"
#include "platform/runtime.h"

namespace {
void exit_routine() { std::fprintf(stderr, "exit routine ran\n"); }
}  // namespace

int main(int argc, char** argv) {
  platform::runtime_start(argc, argv);
  platform::register_exit_routine(exit_routine);
  System engine;
  engine.Random_Int(0, 1);  // a present export binds and works
  std::fprintf(stderr, "bound Random_Int_e\n");
  engine.Random_Seed();
  std::fprintf(stderr, "call returned\n");
  platform::end_program(0);
}
