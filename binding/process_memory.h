// The working-set figure of a process memory record.
#pragma once

#include <cstdint>

#include "platform/winapi.h"

// The working set in KiB, truncated toward zero.
inline int32_t working_set_kb(const platform::PROCESS_MEMORY_COUNTERS& counters) {
  return static_cast<int32_t>(counters.WorkingSetSize / 1024);
}
