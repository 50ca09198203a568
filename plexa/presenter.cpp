/*
 * Shows the engine's frame in an X11 window, either a child of the host's window or a top-level
 * window, or keeps it in memory when there is no usable display. open picks a 24/32-bit RGB visual
 * and creates the window, then backs it with an XShm image (or a plain XImage over pixels_) and
 * wraps that memory as an SDL surface for the engine to draw into. pump drains X events,
 * collecting exposed rectangles and recomputing the visible part after any move of the window or
 * an ancestor. present copies dirty rectangles, clipped to that visible part, from the image to
 * the window. X error checks rely on reset_x_error before a request and x_error_code after it;
 * open calls close first, and close releases everything open made.
 */
#include "presenter.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "window_tree.h"
#include "x_errors.h"

namespace plexa {

namespace {

// The surface is SDL_PIXELFORMAT_RGB888 laid over the image's own bytes, so only a visual with
// exactly these masks lets pixels reach the window unconverted; a 16-bit visual fails here.
bool visual_is_rgb888(Visual* visual, int depth) {
  return (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 &&
         visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

}  // namespace

// A function-local static: one Presenter per process, built on first call.
Presenter& presenter() {
  static Presenter instance;
  return instance;
}

// Gives 0 offscreen, and also after the host destroys the window, since window_ is then reset to
// 0.
uint32_t window_id() { return static_cast<uint32_t>(presenter().window()); }

bool Presenter::open(uint32_t parent, int width, int height, const std::string& utf8_title,
                     bool offscreen) {
  close();
  width_ = width;
  height_ = height;
  close_requested_ = false;
  // Offscreen without a parent never contacts the X server; with a parent the offscreen flag is
  // ignored. If XOpenDisplay fails, display_ stays null and control falls to the offscreen path.
  if (!(offscreen && parent == 0)) display_ = XOpenDisplay(nullptr);
  if (display_) {
    watch_x_errors(&display_);
    const int screen = DefaultScreen(display_);
    Window root = RootWindow(display_, screen);
    Window parent_window = parent ? static_cast<Window>(parent) : root;
    XWindowAttributes parent_attributes;
    // Cleared first so x_error_code reports only this query, e.g. a BadWindow for a stale parent
    // id.
    reset_x_error();
    if (!XGetWindowAttributes(display_, parent_window, &parent_attributes) || x_error_code()) {
      // The host's window is gone or was never there: draw offscreen.
      XCloseDisplay(display_);
      display_ = nullptr;
    } else {
      // Tries the parent's visual first, then the screen default; if neither is RGB888 the display
      // is closed and drawing goes offscreen.
      Visual* visual = parent ? parent_attributes.visual : DefaultVisual(display_, screen);
      int depth = parent ? parent_attributes.depth : DefaultDepth(display_, screen);
      if (!visual_is_rgb888(visual, depth)) {
        visual = DefaultVisual(display_, screen);
        depth = DefaultDepth(display_, screen);
      }
      if (!visual_is_rgb888(visual, depth)) {
        XCloseDisplay(display_);
        display_ = nullptr;
      } else {
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = None;  // no server clears: the engine paints it all
        attributes.border_pixel = 0;
        // XCreateWindow needs a colormap of the chosen visual when it differs from the parent's;
        // creating one covers both cases.
        attributes.colormap = XCreateColormap(display_, parent_window, visual, AllocNone);
        // Exposure and structure only: clicks and keys go on to the host's window.
        attributes.event_mask = ExposureMask | StructureNotifyMask;
        window_ = XCreateWindow(display_, parent_window, 0, 0, width, height, 0, depth, InputOutput,
                                visual, CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask,
                                &attributes);
        // Top level only: registering WM_DELETE_WINDOW makes the close button arrive as a
        // ClientMessage, which read_events turns into close_requested_.
        if (!parent) {
          wm_delete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
          XSetWMProtocols(display_, window_, &wm_delete_, 1);
        }
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        // If no image can be made, the window and display are dropped and control falls through to
        // the offscreen buffer below.
        if (!create_image(width, height, visual, depth)) {
          XDestroyWindow(display_, window_);
          XCloseDisplay(display_);
          display_ = nullptr;
          window_ = 0;
          gc_ = nullptr;
        } else {
          XMapWindow(display_, window_);
          watch_ancestors();
          if (!parent) set_title(utf8_title);
          // Syncs so the map and selections are processed before update_visible queries map_state;
          // if still unviewable, the later MapNotify sets moved_ and pump recomputes.
          XSync(display_, False);
          update_visible();
          return true;
        }
      }
    }
  }
  // Offscreen: a plain surface.
  pixels_ = static_cast<unsigned char*>(std::calloc(size_t(width) * height, 4));
  if (!pixels_) return false;
  // The surface borrows pixels_ with a pitch of width*4; close frees the two separately.
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_, width, height, 32, width * 4,
                                                SDL_PIXELFORMAT_RGB888);
  // The offscreen surface counts as entirely visible.
  visible_ = {0, 0, width, height};
  return surface_ != nullptr;
}

// Tries XShm first, undoing each step on failure, then falls back to a plain XImage over pixels_.
// Either way the surface wraps image_->data with the image's own bytes_per_line.
bool Presenter::create_image(int width, int height, Visual* visual, int depth) {
  // PLEXA_NO_SHM=1 takes the path of a display without shared memory (remote X).
  const char* no_shm = std::getenv("PLEXA_NO_SHM");
  if (XShmQueryExtension(display_) && !(no_shm && *no_shm == '1')) {
    auto* info = new XShmSegmentInfo{};
    image_ = XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, info, width, height);
    if (image_) {
      // Sized from bytes_per_line, not width*4, because the server may pad rows.
      info->shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * height, IPC_CREAT | 0600);
      if (info->shmid >= 0) {
        // shmat signals failure with (void*)-1, which is checked below.
        info->shmaddr = image_->data = static_cast<char*>(shmat(info->shmid, nullptr, 0));
        info->readOnly = False;
        reset_x_error();
        // XShmAttach errors come back asynchronously; the XSync below forces them in before
        // x_error_code is read.
        if (info->shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display_, info)) {
          XSync(display_, False);
          shmctl(info->shmid, IPC_RMID, nullptr);  // freed once both sides detach
          if (!x_error_code()) {
            shared_memory_ = true;
            shm_info_ = info;
          } else {
            shmdt(info->shmaddr);
          }
        } else {
          shmctl(info->shmid, IPC_RMID, nullptr);
        }
      }
      if (!shared_memory_) {
        // XDestroyImage frees data, which here belongs to the segment, so it is detached first.
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
      }
    }
    // info is kept in shm_info_ only when attached; otherwise it is freed here.
    if (!shared_memory_) delete info;
  }
  if (!image_) {
    // No shared memory (a remote display): plain XPutImage from our own buffer.
    pixels_ = static_cast<unsigned char*>(std::calloc(size_t(width) * height, 4));
    if (!pixels_) return false;
    image_ = XCreateImage(display_, visual, depth, ZPixmap, 0, reinterpret_cast<char*>(pixels_),
                          width, height, 32, width * 4);
    if (!image_) return false;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(image_->data, width, height, 32,
                                                image_->bytes_per_line, SDL_PIXELFORMAT_RGB888);
  return surface_ != nullptr;
}

// The surface goes first because it points into the image memory. With shared memory the server
// detaches and syncs before shmdt so it never reads a gone segment, and data is nulled so
// XDestroyImage frees neither the segment nor pixels_.
void Presenter::close() {
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = nullptr;
  if (display_) {
    if (shared_memory_) {
      auto* info = static_cast<XShmSegmentInfo*>(shm_info_);
      XShmDetach(display_, info);
      XSync(display_, False);
      shmdt(info->shmaddr);
      delete info;
      image_->data = nullptr;
    } else if (image_) {
      image_->data = nullptr;  // pixels_ is freed below
    }
    if (image_) XDestroyImage(image_);
    if (gc_) XFreeGC(display_, gc_);
    // window_ is 0 once the host destroyed it, so no request is sent for a window that no longer
    // exists.
    if (window_ && window_alive()) XDestroyWindow(display_, window_);
    XSync(display_, False);
    XCloseDisplay(display_);
  }
  std::free(pixels_);
  pixels_ = nullptr;
  image_ = nullptr;
  shm_info_ = nullptr;
  shared_memory_ = false;
  gc_ = nullptr;
  display_ = nullptr;
  window_ = top_level_ = 0;
  visible_ = {};
  exposed_.clear();
  moved_ = false;
}

bool Presenter::window_alive() { return window_ != 0; }

// Walks up from the window, resetting errors before each parent query, and stops on an error or at
// the root's child, recording that as top_level_. Each ancestor below it gets StructureNotify so
// its moves reach read_events.
void Presenter::watch_ancestors() {
  // Moves and resizes of any ancestor change what part of the window shows.
  top_level_ = window_;
  window_tree::walk_up(
      display_, window_,
      [](Window) {
        reset_x_error();  // for the question about this window's parent
        return true;
      },
      [this](Window current, window_tree::Parentage up) {
        if (x_error_code()) return false;
        // The ancestor whose parent is the root is the top level; set_title acts only when that is
        // this window.
        if (up.parent == 0 || up.parent == up.root) {
          top_level_ = current;
          return false;
        }
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, up.parent, &attributes))
          XSelectInput(display_, up.parent, attributes.your_event_mask | StructureNotifyMask);
        return true;
      });
}

// Computes, in this window's coordinates, the part not clipped by any ancestor. Example: window at
// x=10 in a 100-wide parent, surface 200 wide: rect starts 0..100, offset_x=10, clip {-10..90}
// gives 0..90.
void Presenter::update_visible() {
  visible_ = {};
  if (!window_) return;
  XWindowAttributes attributes;
  reset_x_error();
  if (!XGetWindowAttributes(display_, window_, &attributes) || x_error_code()) {
    window_ = 0;  // the host destroyed it: stop drawing quietly
    return;
  }
  if (attributes.map_state != IsViewable) return;
  // Clamped to the surface so present never reads past the image when the host makes the window
  // bigger.
  IntRect rect{0, 0, std::min(attributes.width, width_), std::min(attributes.height, height_)};
  // Walk up, clipping to each ancestor, in this window's coordinates.
  int offset_x = 0, offset_y = 0;
  window_tree::walk_up(
      display_, window_, [&rect](Window) { return !rect.empty(); },
      [&](Window current, window_tree::Parentage up) {
        if (up.parent == 0) return false;
        XWindowAttributes own;
        if (!XGetWindowAttributes(display_, current, &own)) return false;
        offset_x += own.x + own.border_width;
        offset_y += own.y + own.border_width;
        XWindowAttributes above;
        if (!XGetWindowAttributes(display_, up.parent, &above)) return false;
        rect = intersect(rect,
                         {-offset_x, -offset_y, -offset_x + above.width, -offset_y + above.height});
        // Stops after clipping to the root, i.e. to the screen.
        return up.parent != up.root;
      });
  visible_ = rect;
}

void Presenter::read_events() {
  if (!display_) return;
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    switch (event.type) {
      case Expose:
        // Only this window's exposures count; ancestors were selected for structure events only.
        if (event.xexpose.window == window_)
          exposed_.add({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                        event.xexpose.y + event.xexpose.height});
        break;
      case ConfigureNotify:
      case MapNotify:
      case UnmapNotify:
        // Recomputation is deferred, so several events cost one update_visible in pump.
        moved_ = true;
        break;
      case ReparentNotify:
        // A reparent (e.g. by a window manager) changes the ancestors, so they are watched again.
        watch_ancestors();
        moved_ = true;
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == window_) window_ = 0;
        moved_ = true;
        break;
      case ClientMessage:
        // WM_DELETE_WINDOW arrives as data.l[0] of a ClientMessage.
        if (static_cast<Atom>(event.xclient.data.l[0]) == wm_delete_) close_requested_ = true;
        break;
      default:
        break;
    }
  }
}

bool Presenter::pump(DirtyRegion& exposed) {
  if (!display_) return false;
  read_events();
  // Exposures move into the caller's region and are cleared, so each is reported once.
  for (int i = 0; i < exposed_.size(); ++i) exposed.add(exposed_[i]);
  exposed_.clear();
  const bool moved = moved_;
  moved_ = false;
  if (moved) update_visible();
  return moved;
}

// Source and destination coordinates are equal because the surface maps 1:1 onto the window.
void Presenter::present(const DirtyRegion& rects) {
  if (!display_ || !window_ || rects.empty()) return;
  reset_x_error();
  for (int i = 0; i < rects.size(); ++i) {
    IntRect r = intersect(rects[i], visible_);
    if (r.empty()) continue;
    if (shared_memory_)
      XShmPutImage(display_, window_, gc_, image_, r.x0, r.y0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0,
                   False);
    else
      XPutImage(display_, window_, gc_, image_, r.x0, r.y0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
  }
  // The server must be done reading the shared image before the next frame draws.
  XSync(display_, False);
  // These errors mean the window is gone; update_visible then zeroes window_ so later presents
  // return at once.
  if (x_error_code() == BadWindow || x_error_code() == BadDrawable) update_visible();
}

void Presenter::set_title(const std::string& utf8_title) {
  // Titles are set only on this window when it is its own top level.
  if (!display_ || !window_ || top_level_ != window_) return;
  Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom net_name = XInternAtom(display_, "_NET_WM_NAME", False);
  XChangeProperty(display_, window_, net_name, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8_title.c_str()),
                  static_cast<int>(utf8_title.size()));
  // Sets legacy WM_NAME as well as the UTF-8 _NET_WM_NAME, for window managers that read only one.
  XStoreName(display_, window_, utf8_title.c_str());
}

}  // namespace plexa
