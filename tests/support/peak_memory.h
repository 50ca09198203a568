// The peak of a process's resident memory (VmHWM), in MiB; -1 when it cannot
// be read. Header-only, so plain test programs can use it without linking.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace test_support {

inline long peak_mib(const std::string& process = "self") {
  std::ifstream status("/proc/" + process + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
  return -1;
}

inline long peak_mib(pid_t pid) { return peak_mib(std::to_string(pid)); }

}  // namespace test_support
