// The few Windows user and system functions the programs call, on X11 and POSIX.
// Window handles are X11 window ids.
#pragma once

#include <cstdint>

#include "text.h"

namespace platform {

using HWND = uint32_t;
using HANDLE = intptr_t;  // 0 = failure

struct POINT {
  int32_t x;
  int32_t y;
};

// Matches the 40-byte Windows record field for field (32-bit sizes).
struct PROCESS_MEMORY_COUNTERS {
  uint32_t cb;
  uint32_t PageFaultCount;
  uint32_t PeakWorkingSetSize;
  uint32_t WorkingSetSize;
  uint32_t QuotaPeakPagedPoolUsage;
  uint32_t QuotaPagedPoolUsage;
  uint32_t QuotaPeakNonPagedPoolUsage;
  uint32_t QuotaNonPagedPoolUsage;
  uint32_t PagefileUsage;
  uint32_t PeakPagefileUsage;
};

constexpr uint32_t PROCESS_QUERY_INFORMATION = 0x400;

// Message box flags: one button set and one icon, or-ed.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
// The button ids a message box returns.
constexpr int32_t IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
                  IDNO = 7;

// The virtual keys the programs ask for by name; every code, with its X
// keysyms, is in plexa/virtual_keys.h.
constexpr int32_t VK_LBUTTON = 0x01;
constexpr int32_t VK_RBUTTON = 0x02;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_UP = 0x26;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_DOWN = 0x28;
// The bit of a GetAsyncKeyState result that is set while the key is held.
constexpr uint16_t KEY_HELD_BIT = 0x8000;

// Screen position of the pointer.
bool GetCursorPos(POINT* point);
// The deepest X11 window under a screen point (0 when none).
HWND WindowFromPoint(POINT point);
// Bit 15 set while the key or mouse button (virtual keys 1 left, 2 right, 4 middle,
// and keyboard keys) is held now, read from the X server.
int16_t GetAsyncKeyState(int32_t virtual_key);
// The top-level window of this program that has the focus, 0 when none.
HWND GetActiveWindow();
// Modal message box; returns the Windows button id (IDOK = 1 ...).
int32_t MessageBoxA(HWND owner, const Text& text, const Text& caption, uint32_t flags);

uint32_t GetWindowThreadProcessId(HWND window, uint32_t* process_id);
HANDLE OpenProcess(uint32_t access, bool inherit, uint32_t process_id);
bool GetProcessMemoryInfo(HANDLE process, PROCESS_MEMORY_COUNTERS* counters, uint32_t size);
bool CloseHandle(HANDLE handle);

// Opens a web address in the default browser: the URL opener started with an
// argument vector (no shell), its process reaped. False when it could not start.
bool open_url(const Text& address);

}  // namespace platform
