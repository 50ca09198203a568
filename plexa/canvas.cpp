// The screen: frames are compared with the one before, and only what changed
// (or came into view) is drawn again and shown.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

#include "engine.h"
#include "gbk.h"
#include "presenter.h"
#include "scene.h"
#include "textures.h"

namespace plexa {

namespace {

// `previous` is the last shown frame's calls; `exposed` gathers areas the presenter reports
// between frames; `redraw` and `show` are reused each frame.
struct Canvas {
  SDL_Renderer* renderer = nullptr;
  std::vector<DrawCall> previous;
  bool has_previous = false;
  IntRect valid;  // the surface's pixels that show `previous`
  DirtyRegion exposed;
  DirtyRegion redraw;
  DirtyRegion show;
};

// One canvas for the process, built on first use.
Canvas& canvas() {
  static Canvas instance;
  return instance;
}

IntRect full_surface() {
  SDL_Surface* s = presenter().surface();
  return s ? IntRect{0, 0, s->w, s->h} : IntRect{};
}

// Any non-empty value other than "0" asks for offscreen drawing.
bool offscreen_requested() {
  const char* value = std::getenv("PLEXA_OFFSCREEN");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

bool canvas_open(Engine& e) {
  Canvas& c = canvas();
  const States& s = e.states;
  if (!presenter().open(s.parent_window, s.width, s.height, gbk::to_utf8(s.title.c_str()),
                        offscreen_requested())) {
    set_error("cannot make the drawing surface");
    return false;
  }
  c.renderer = SDL_CreateSoftwareRenderer(presenter().surface());
  if (!c.renderer) {
    set_error(std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError());
    presenter().close();
    return false;
  }
  // With no previous frame and nothing valid, the first canvas_end_frame redraws the whole
  // surface.
  c.previous.clear();
  c.has_previous = false;
  c.valid = {};
  c.exposed.clear();
  return true;
}

void canvas_close() {
  Canvas& c = canvas();
  if (c.renderer) {
    forget_renderer(c.renderer);
    SDL_DestroyRenderer(c.renderer);
  }
  c.renderer = nullptr;
  c.previous.clear();
  c.has_previous = false;
  presenter().close();
}

bool canvas_pump_events() {
  Canvas& c = canvas();
  presenter().pump(c.exposed);
  return !presenter().close_requested();
}

void canvas_end_frame(std::vector<DrawCall>& calls) {
  Canvas& c = canvas();
  if (!c.renderer) return;
  Presenter& p = presenter();
  // Collects areas uncovered since the last pump into `exposed`.
  const bool moved = p.pump(c.exposed);
  const IntRect area = p.visible();

  c.redraw.clear();
  if (!c.has_previous)
    c.redraw.add(full_surface());
  else
    diff_frames(c.previous, calls, c.redraw);
  c.redraw.clip(area);
  // Visible parts not yet drawn since they came into view are rasterised now.
  subtract(area, c.valid, c.redraw);  // parts that came into view
  c.redraw.clip(area);

  for (int i = 0; i < c.redraw.size(); ++i) rasterize(c.renderer, calls, c.redraw[i], true);
  // After drawing, the whole visible area shows the current calls.
  if (!c.redraw.empty()) c.valid = area;

  c.show = c.redraw;
  // After a move, the whole visible area is shown again even where nothing was redrawn.
  if (moved) c.show.add(area);
  for (int i = 0; i < c.exposed.size(); ++i) c.show.add(c.exposed[i]);
  c.show.clip(area);
  p.present(c.show);
  c.exposed.clear();

  // Swapping keeps this frame for the next comparison and hands the caller the old vector, cleared
  // but with its capacity.
  c.previous.swap(calls);
  c.has_previous = true;
  calls.clear();
}

bool canvas_snapshot(const char* utf8_file) {
  Canvas& c = canvas();
  SDL_Surface* surface = presenter().surface();
  if (!c.renderer || !surface) return false;
  // Parts out of view may be stale: bring the whole surface up to date first.
  const IntRect full = full_surface();
  c.redraw.clear();
  // `previous` holds the last frame, so stale parts are drawn from it.
  subtract(full, c.valid, c.redraw);
  for (int i = 0; i < c.redraw.size(); ++i) rasterize(c.renderer, c.previous, c.redraw[i], true);
  c.valid = full;
  return IMG_SavePNG(surface, utf8_file) == 0;
}

}  // namespace plexa

using namespace plexa;

extern "C" void System_Snapshot_e(EngineHandle e, const char* file) {
  Engine* engine = engine_for(e);
  if (!engine || !engine->initiated) return;
  std::string path;
  if (file && *file) {
    path = gbk::native_path(file);
  } else {
    // No name: the next free snapshot_NNN.png in the current folder.
    for (int i = 1; i < 1000; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "snapshot_%03d.png", i);
      // A name counts as taken when it opens for reading.
      if (FILE* f = std::fopen(name, "rb")) {
        std::fclose(f);
        continue;
      }
      path = name;
      break;
    }
  }
  // path is empty when snapshot_001 to snapshot_999 all exist.
  if (path.empty() || !canvas_snapshot(path.c_str()))
    set_error("System_Snapshot: cannot write " + path);
}
