// Writes the bytes BYTES to the file FILE through the platform layer, as
// whichever user runs it: exit 0 when the write reports success, 3 when not.
//   write_probe [--times=N] [--file-size-limit=N] FILE BYTES
// --times writes BYTES N times over (a save that takes a while);
// --file-size-limit makes writes past N bytes fail, as RLIMIT_FSIZE does.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"

int main(int argc, char** argv) {
  unsigned long long times = 1;
  int arg = 1;
  for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
    if (std::strncmp(argv[arg], "--times=", 8) == 0) {
      times = std::strtoull(argv[arg] + 8, nullptr, 10);
    } else if (std::strncmp(argv[arg], "--file-size-limit=", 18) == 0) {
      const rlim_t limit = std::strtoull(argv[arg] + 18, nullptr, 10);
      const rlimit fsize = {limit, limit};
      // A write past the limit then fails with EFBIG instead of ending the program.
      std::signal(SIGXFSZ, SIG_IGN);
      if (::setrlimit(RLIMIT_FSIZE, &fsize) != 0) return 2;
    } else {
      return 2;
    }
  }
  if (argc - arg != 2) return 2;
  std::string bytes;
  bytes.reserve(times * std::strlen(argv[arg + 1]));
  for (unsigned long long i = 0; i < times; ++i) bytes += argv[arg + 1];
  return platform::write_file(platform::system_path(argv[arg]), bytes) ? 0 : 3;
}
