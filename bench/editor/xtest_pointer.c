/* Moves the pointer and presses its buttons through XTest, as a real mouse does
 * (xdotool's mousemove warps the pointer instead, which sends no input event):
 *   xtest_pointer STEP...   with STEP one of: move X Y, down B, up B, sleep SECONDS */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "xtest_pointer: no display\n");
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "move") && i + 2 < argc) {
      XTestFakeMotionEvent(d, -1, atoi(argv[i + 1]), atoi(argv[i + 2]), CurrentTime);
      i += 2;
    } else if ((!strcmp(argv[i], "down") || !strcmp(argv[i], "up")) && i + 1 < argc) {
      XTestFakeButtonEvent(d, (unsigned)atoi(argv[i + 1]), !strcmp(argv[i], "down"), CurrentTime);
      i += 1;
    } else if (!strcmp(argv[i], "sleep") && i + 1 < argc) {
      XFlush(d);
      const double s = atof(argv[i + 1]);
      struct timespec t = {(time_t)s, (long)((s - (time_t)s) * 1e9)};
      nanosleep(&t, NULL);
      i += 1;
    } else {
      fprintf(stderr, "xtest_pointer: bad step %s\n", argv[i]);
      return 2;
    }
  }
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
