/* Waits for a top-level window whose title contains TEXT to be viewable and,
 * with DX DY RRGGBB, for the pixel at its origin + (DX, DY) to take that
 * colour; prints the CLOCK_MONOTONIC time (seconds) at which it happened.
 *   side_by_side_wait TEXT [DX DY RRGGBB]   (exit 1 after 20 s) */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Seconds on the monotonic clock as a double; the printed time and the 20 s deadline both use it,
   so they compare with other CLOCK_MONOTONIC readings, not wall time. */
static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

/* Tries _NET_WM_NAME first and falls back to WM_NAME only when that gives no match; a substring
   match, so "Edit" also matches "Editor". */
static int title_has(Display* d, Window w, const char* text) {
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False), type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  int found = 0;
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    found = strstr((char*)data, text) != NULL;
    XFree(data);
  }
  char* name = NULL;
  if (!found && XFetchName(d, w, &name) && name) {
    found = strstr(name, text) != NULL;
    XFree(name);
  }
  return found;
}

/* Only the root's direct children are searched, not their descendants; the first viewable one with
   a matching title wins, and 0 means none yet. */
static Window find(Display* d, const char* text) {
  Window root, parent, *children = NULL, hit = 0;
  unsigned int n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
  for (unsigned int i = 0; i < n && !hit; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
        title_has(d, children[i], text))
      hit = children[i];
  }
  if (children) XFree(children);
  return hit;
}

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  /* Exit 2 for no display or no TEXT, apart from the 1 of a timeout. */
  if (!d || argc < 2) return 2;
  /* One 20 s deadline covers both the wait for the window and the wait for the colour. */
  const double deadline = now() + 20;
  Window w = 0;
  while (!(w = find(d, argv[1]))) {
    if (now() > deadline) return 1;
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, NULL);
  }
  /* With fewer than five arguments only the window's appearance is timed; a DX and DY given
     without a colour are ignored. */
  if (argc < 5) {
    printf("%.6f\n", now());
    return 0;
  }
  const int dx = atoi(argv[2]), dy = atoi(argv[3]);
  /* Parsed as hex, so "FF0000" gives 0xFF0000; it is compared with the pixel masked to its low 24
     bits. */
  const unsigned long want = strtoul(argv[4], NULL, 16);
  for (;;) {
    int x = 0, y = 0;
    Window child;
    /* The window's offset is turned into root coordinates on every pass, and the pixel is read
       from the root window at that point. */
    XTranslateCoordinates(d, w, DefaultRootWindow(d), dx, dy, &x, &y, &child);
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image) {
      const unsigned long got = XGetPixel(image, 0, 0) & 0xFFFFFF;
      XDestroyImage(image);
      if (got == want) break;
    }
    if (now() > deadline) return 1;
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, NULL);
  }
  printf("%.6f\n", now());
  return 0;
}
