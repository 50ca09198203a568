// The memory use of the engine window's process.
#include "binding/exports.h"
#include "binding/process_memory.h"
#include "binding/system.h"
#include "platform/winapi.h"

int32_t System::GetProcessMemoryKb() {
  platform::HWND window = plexa_call::System_GetState_h(handle, PLEXA_WINDOW);
  uint32_t process_id = 0;
  platform::GetWindowThreadProcessId(window, &process_id);
  platform::HANDLE process =
      platform::OpenProcess(platform::PROCESS_QUERY_INFORMATION, false, process_id);
  // Zero-filled, so any failed step reads as 0.
  platform::PROCESS_MEMORY_COUNTERS counters{};
  platform::GetProcessMemoryInfo(process, &counters, sizeof counters);
  if (process != 0) platform::CloseHandle(process);
  return working_set_kb(counters);
}
