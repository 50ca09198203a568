// Writes the bytes argv[2] to the file argv[1] through the platform layer, as
// whichever user runs it: exit 0 when the write reports success, 3 when not.
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  return platform::write_file(platform::system_path(argv[1]), argv[2]) ? 0 : 3;
}
