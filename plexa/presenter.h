// The engine's window and the surface it shows: an X11 child of the host's
// window (or a top-level window) with an XShm image as the drawing surface,
// or, offscreen, a plain surface that nothing shows.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

#include "draw_list.h"

struct SDL_Surface;
struct _XImage;

namespace plexa {

class Presenter {
 public:
  // Opens the window (a child of `parent`, or top level when 0) and the
  // surface. Offscreen when there is no display or `offscreen` and no parent.
  bool open(uint32_t parent, int width, int height, const std::string& utf8_title, bool offscreen);
  void close();

  SDL_Surface* surface() const { return surface_; }
  bool offscreen() const { return display_ == nullptr; }
  Display* display() const { return display_; }
  Window window() const { return window_; }
  Window top_level() const { return top_level_; }

  // The part of the surface the window shows (all of it offscreen).
  const IntRect& visible() const { return visible_; }

  // Handles pending window events: exposed areas go to `exposed`. Returns
  // true when the visible part changed (the window or an ancestor moved).
  bool pump(DirtyRegion& exposed);
  bool close_requested() const { return close_requested_; }

  // Copies the rectangles of the surface to the window.
  void present(const DirtyRegion& rects);

  void set_title(const std::string& utf8_title);

 private:
  bool create_image(int width, int height, Visual* visual, int depth);
  // Reads the pending events and keeps what they say for the next pump.
  void read_events();
  void watch_ancestors();
  void update_visible();
  bool window_alive();

  Display* display_ = nullptr;
  Window window_ = 0;
  Window top_level_ = 0;
  GC gc_ = nullptr;
  _XImage* image_ = nullptr;
  bool shared_memory_ = false;
  void* shm_info_ = nullptr;
  unsigned char* pixels_ = nullptr;  // offscreen or plain-XImage storage
  SDL_Surface* surface_ = nullptr;
  IntRect visible_;
  int width_ = 0, height_ = 0;
  bool close_requested_ = false;
  Atom wm_delete_ = 0;
  DirtyRegion exposed_;  // read, not yet pumped
  bool moved_ = false;
};

Presenter& presenter();

}  // namespace plexa
