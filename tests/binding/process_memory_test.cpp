// The memory figure of the engine window's process, through a real X window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "binding/system.h"
#include "recording_client.h"

// Last: Xlib's macros (None, Bool ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Reads this process's resident size in KiB from the VmRSS line of /proc/self/status, or -1 if
// there is no such line. atoi skips the spaces after the 6-character key and stops at " kB".
int32_t resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atoi(line.c_str() + 6);
  return -1;
}

TEST(ProcessMemory, IsTheWorkingSetOfTheProcessOwningTheEngineWindow) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "needs an X display";
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  unsigned long pid = static_cast<unsigned long>(getpid());
  // _NET_WM_PID names this test process as the window's owner, so a lookup from the window leads
  // back here.
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
  XSync(display, False);

  recording::reset();
  // The state query answers with this window's id.
  recording::set_result("System_GetState_h", static_cast<uint32_t>(window));
  System engine;
  int32_t kb = engine.GetProcessMemoryKb();
  int32_t expected = resident_kb();
  EXPECT_GT(kb, 0);
  // A tolerance of 4096 KiB, because the two readings are taken at different moments.
  EXPECT_NEAR(kb, expected, 4096) << "VmRSS is " << expected << " KiB";

  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

}  // namespace
