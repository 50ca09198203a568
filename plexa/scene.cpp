// Scenes: Gfx_BeginScene_e .. Gfx_EndScene_e record draw calls, the end of the
// scene draws them into the screen or into a render target.
#include "scene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine.h"
#include "handle_table.h"
#include "textures.h"

namespace plexa {

namespace {

// Holds the texture handle a target renders into; the target table owns these.
struct Target {
  uint32_t texture = 0;
};

using TargetTable = HandleTable<Target, HandleKind::Target>;

TargetTable& targets() {
  static TargetTable instance;
  return instance;
}

// Scales about (cx, cy), rotates, then moves by (dx, dy). With the centre at 0, hscale 2 and a 90°
// turn, (1, 0) scales to (2, 0) and turns to (0, 2). When identity is set, the arithmetic is
// skipped.
struct Transform {
  bool identity = true;
  float cx = 0, cy = 0, dx = 0, dy = 0, cos_r = 1, sin_r = 0, hscale = 1, vscale = 1;
  void apply(float& x, float& y) const {
    if (identity) return;
    const float sx = (x - cx) * hscale, sy = (y - cy) * vscale;
    x = sx * cos_r - sy * sin_r + cx + dx;
    y = sx * sin_r + sy * cos_r + cy + dy;
  }
};

// One scene at a time: active runs from begin to end. area is set at begin from the target's or
// the screen's size and serves both to clip bounds and as the extent of a clear.
struct Recorder {
  bool active = false;
  uint64_t serial = 0;  // of the scene recording or last recorded
  uint32_t target = 0;  // 0: the screen
  IntRect area;         // the target's pixels
  Transform transform;
  std::vector<DrawCall> calls;
};

// Constant-initialised at namespace scope: no guard on the hot paths.
Recorder g_recorder;
Recorder& recorder() { return g_recorder; }

// floor() is a library call on baseline x86-64; this is a hot path.
int32_t floor_int(float f) {
  // Clamping to ±1e8 keeps the cast within int32. The cast truncates toward zero, so negatives
  // step down: -1.5 casts to -1 and becomes -2, while 2.5 gives 2.
  const float clamped = f < -1e8f ? -1e8f : (f > 1e8f ? 1e8f : f);
  const int32_t i = static_cast<int32_t>(clamped);
  return clamped < float(i) ? i - 1 : i;
}

// 1.2 gives -floor(-1.2) = 2; whole numbers are unchanged.
int32_t ceil_int(float f) { return -floor_int(-f); }

// The pixels a shape with these extremes may touch, within the target.
IntRect bounds_from(float x0, float y0, float x1, float y1, float pad) {
  // NaN coordinates draw nothing.
  if (!(x0 == x0) || !(x1 == x1) || !(y0 == y0) || !(y1 == y1)) return {};
  // Near edges round down and far edges round up plus one: x from 1.5 to 3.2 with no pad gives 1
  // and 5. The result is then cut to the target's area.
  IntRect r{floor_int(x0 - pad), floor_int(y0 - pad), ceil_int(x1 + pad) + 1,
            ceil_int(y1 + pad) + 1};
  return intersect(r, recorder().area);
}

// n must be at least 1, as x[0] and y[0] seed the extremes.
IntRect bounds_of(const float* x, const float* y, int n, float pad) {
  float x0 = x[0], x1 = x[0], y0 = y[0], y1 = y[0];
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, x[i]);
    x1 = std::max(x1, x[i]);
    y0 = std::min(y0, y[i]);
    y1 = std::max(y1, y[i]);
  }
  return bounds_from(x0, y0, x1, y1, pad);
}

// Far-off corners are brought in to where pixel arithmetic cannot overflow;
// false for NaN, which draws nothing.
bool tame(float& x, float& y) {
  // This limit sits well inside floor_int's ±1e8 clamp, so later padding and rounding stay in
  // range.
  if (x >= -1e7f && x <= 1e7f && y >= -1e7f && y <= 1e7f) return true;  // the usual case
  if (!(x == x) || !(y == y)) return false;
  x = std::clamp(x, -1e7f, 1e7f);
  y = std::clamp(y, -1e7f, 1e7f);
  return true;
}

// Gives 0 for texture 0 or a handle that is no longer found; the version is captured when the call
// is recorded.
uint32_t version_of(uint32_t texture) {
  Texture* t = find_texture(texture);
  return t ? t->version() : 0;
}

void push(DrawCall& call) {
  // Calls clipped to nothing are dropped, but a fill is kept whatever its bounds.
  if (call.bounds.empty() && call.kind != DrawKind::Fill) return;
  recorder().calls.push_back(call);
}

}  // namespace

bool scene_active() { return recorder().active; }
uint64_t scene_serial() { return recorder().serial; }

namespace {

// A polygon's call up to its bounds: the corners through the current transform.
// False when a corner is unusable (NaN) and nothing is to be drawn.
bool start_polygon(DrawCall& call, DrawKind kind, int corners, uint32_t texture, const float x[],
                   const float y[], const float u[], const float v[], const uint32_t color[],
                   int blend) {
  Recorder& rec = recorder();
  call.kind = kind;
  // Only the low three bits of blend are kept.
  call.blend = static_cast<uint8_t>(blend & 7);
  call.texture = texture;
  call.texture_version = version_of(texture);
  for (int i = 0; i < corners; ++i) {
    call.x[i] = x[i];
    call.y[i] = y[i];
    // The transform runs before tame, so the clamp acts on the final position.
    rec.transform.apply(call.x[i], call.y[i]);
    // A NaN corner abandons the call half filled, and callers then drop it.
    if (!tame(call.x[i], call.y[i])) return false;
    // u and v are not read when texture is 0, so they may then be null; untextured calls carry
    // zeros.
    call.u[i] = texture ? u[i] : 0;
    call.v[i] = texture ? v[i] : 0;
    call.color[i] = color[i];
  }
  return true;
}

}  // namespace

void record_quad(uint32_t texture, const float x[4], const float y[4], const float u[4],
                 const float v[4], const uint32_t color[4], int blend) {
  if (!recorder().active) return;
  // All corners on one line cover nothing, whatever the transform: a sprite of no size.
  if ((x[0] == x[1] && x[1] == x[2] && x[2] == x[3]) ||
      (y[0] == y[1] && y[1] == y[2] && y[2] == y[3]))
    return;
  DrawCall call;
  if (!start_polygon(call, DrawKind::Quad, 4, texture, x, y, u, v, color, blend)) return;
  float x0 = call.x[0], x1 = call.x[0], y0 = call.y[0], y1 = call.y[0];
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, call.x[i]);
    x1 = std::max(x1, call.x[i]);
    y0 = std::min(y0, call.y[i]);
    y1 = std::max(y1, call.y[i]);
  }
  // A transform can still flatten the quad: zero hscale with a nonzero vscale puts every x on one
  // value, and such quads are dropped here.
  if (!(x1 - x0 > 0) || !(y1 - y0 > 0)) return;  // nothing to cover
  call.uniform_color = color[0] == color[1] && color[0] == color[2] && color[0] == color[3];
  const float* px = call.x;
  const float* py = call.y;
  // Flags the upright case: corners in the header's order with x growing rightward and y downward,
  // and texture coordinates lined up with them and increasing. x {0,10,10,0}, y {0,0,5,5} passes,
  // while the mirror x {10,0,0,10} fails px[0] < px[1]. Untextured quads skip the uv ordering
  // test.
  call.axis_aligned = px[0] == px[3] && px[1] == px[2] && py[0] == py[1] && py[2] == py[3] &&
                      px[0] < px[1] && py[0] < py[3] && call.u[0] == call.u[3] &&
                      call.u[1] == call.u[2] && call.v[0] == call.v[1] && call.v[2] == call.v[3] &&
                      (!texture || (call.u[0] < call.u[1] && call.v[0] < call.v[3]));
  call.bounds = bounds_from(x0, y0, x1, y1, 0);
  push(call);
}

void record_triangle(uint32_t texture, const float x[3], const float y[3], const float u[3],
                     const float v[3], const uint32_t color[3], int blend) {
  if (!recorder().active) return;
  DrawCall call;
  // There is no flatness test here: a degenerate triangle is recorded if its bounds are not empty.
  if (!start_polygon(call, DrawKind::Triangle, 3, texture, x, y, u, v, color, blend)) return;
  call.bounds = bounds_of(call.x, call.y, 3, 0);
  push(call);
}

void record_line(float x1, float y1, float x2, float y2, uint32_t color) {
  Recorder& rec = recorder();
  if (!rec.active) return;
  DrawCall call;
  call.kind = DrawKind::Line;
  call.x[0] = x1, call.y[0] = y1, call.x[1] = x2, call.y[1] = y2;
  rec.transform.apply(call.x[0], call.y[0]);
  rec.transform.apply(call.x[1], call.y[1]);
  if (!tame(call.x[0], call.y[0]) || !tame(call.x[1], call.y[1])) return;
  call.color[0] = color;
  // The bounds are padded by one pixel around the end points.
  call.bounds = bounds_of(call.x, call.y, 2, 1);
  push(call);
}

void record_outline(float x0, float y0, float x1, float y1, uint32_t color) {
  Recorder& rec = recorder();
  if (!rec.active) return;
  // Unlike the other shapes, an outline's corners skip the transform.
  if (!tame(x0, y0) || !tame(x1, y1)) return;
  DrawCall call;
  call.kind = DrawKind::Outline;
  // Corners are sorted and floored: (2.7, 3.1) and (0.2, 8.9) become x 0..2 and y 3..8. An x from
  // 1.2 to 1.8 floors to 1 and 1 and is dropped below.
  call.x[0] = float(floor_int(std::min(x0, x1)));
  call.x[1] = float(floor_int(std::max(x0, x1)));
  call.y[0] = float(floor_int(std::min(y0, y1)));
  call.y[1] = float(floor_int(std::max(y0, y1)));
  if (call.x[1] <= call.x[0] || call.y[1] <= call.y[0]) return;
  call.color[0] = color;
  call.bounds = bounds_of(call.x, call.y, 2, 0);
  push(call);
}

void record_circle(float x, float y, float radius, uint32_t color, bool filled) {
  Recorder& rec = recorder();
  // !(radius > 0) also turns away NaN. The centre is tamed before the transform, and the radius is
  // neither scaled by the transform nor tamed after it.
  if (!rec.active || !(radius > 0) || !tame(x, y)) return;
  radius = std::min(radius, 1e7f);
  DrawCall call;
  call.kind = DrawKind::Circle;
  call.x[0] = x, call.y[0] = y;
  rec.transform.apply(call.x[0], call.y[0]);
  // The call reuses its slots: x[1] holds the radius and u[0] the fill flag as 1 or 0.
  call.x[1] = radius;
  call.u[0] = filled ? 1.0f : 0.0f;
  call.color[0] = color;
  const float bx[2] = {call.x[0] - radius, call.x[0] + radius};
  const float by[2] = {call.y[0] - radius, call.y[0] + radius};
  // The square around the centre, padded by one pixel.
  call.bounds = bounds_of(bx, by, 2, 1);
  push(call);
}

void set_transform(float x, float y, float dx, float dy, float rotation, float hscale,
                   float vscale) {
  Transform& t = recorder().transform;
  // All-zero scales switch the transform off.
  if (hscale == 0 && vscale == 0) {
    t = {};
    return;
  }
  t.identity = false;
  t.cx = x, t.cy = y, t.dx = dx, t.dy = dy;
  // Sine and cosine are worked out once here, so apply needs only multiplies.
  t.cos_r = std::cos(rotation);
  t.sin_r = std::sin(rotation);
  t.hscale = hscale;
  // A zero vscale follows hscale: hscale 2 with vscale 0 scales both axes by 2. A zero hscale with
  // a nonzero vscale stays zero.
  t.vscale = vscale == 0 ? hscale : vscale;
}

// Also empties the target table, so earlier target handles stop resolving; the serial is not
// reset.
void scene_reset() {
  Recorder& rec = recorder();
  rec.active = false;
  rec.calls.clear();
  targets().clear();
}

}  // namespace plexa

using namespace plexa;

extern "C" {

int32_t Gfx_BeginScene_e(EngineHandle e, TargetHandle target) {
  Engine* engine = engine_for(e);
  Recorder& rec = recorder();
  // Scenes do not nest: a begin while one is active returns 0.
  if (!engine || !engine->initiated || rec.active) return 0;
  if (target) {
    Target* t = targets().get(target);
    Texture* texture = t ? find_texture(t->texture) : nullptr;
    if (!texture) return 0;
    // A target's area is its texture's size; a missing target or texture refuses the scene.
    rec.area = {0, 0, texture->width(), texture->height()};
  } else {
    rec.area = {0, 0, engine->states.width, engine->states.height};
  }
  rec.active = true;
  // The serial moves only on a successful begin.
  ++rec.serial;
  rec.target = target;
  // Each scene starts untransformed.
  rec.transform = {};
  rec.calls.clear();
  return 1;
}

void Gfx_EndScene_e(EngineHandle e) {
  Engine* engine = engine_for(e);
  Recorder& rec = recorder();
  if (!engine || !rec.active) return;
  rec.active = false;
  // The screen's calls go to canvas_end_frame, and the frame timer runs unless in_start_loop is
  // set.
  if (rec.target == 0) {
    canvas_end_frame(rec.calls);
    if (!engine->in_start_loop) timer_frame();
    return;
  }
  Target* t = targets().get(rec.target);
  Texture* texture = t ? find_texture(t->texture) : nullptr;
  if (texture) {
    // A renderer for this scene only: the texture may be freed before the next.
    SDL_Surface* pixels = texture->pixels_to_write();
    if (SDL_Renderer* renderer = pixels ? SDL_CreateSoftwareRenderer(pixels) : nullptr) {
      // With from_black false, the calls land over what the texture already holds.
      rasterize(renderer, rec.calls, rec.area, false);
      forget_renderer(renderer);
      SDL_DestroyRenderer(renderer);
    }
    // The texture is marked changed even when no renderer could be made.
    texture->changed();
  }
  rec.calls.clear();
}

void Gfx_Clear_e(EngineHandle e, uint32_t color) {
  Recorder& rec = recorder();
  if (!engine_for(e) || !rec.active) return;
  // A clear hides everything drawn before it in this scene.
  rec.calls.clear();
  DrawCall call;
  call.kind = DrawKind::Fill;
  call.color[0] = color;
  // The fill covers the whole area and goes straight into the list, bypassing push.
  call.bounds = rec.area;
  rec.calls.push_back(call);
}

// The last argument is ignored. The texture comes from Texture_Create_e, and the target records
// its handle.
TargetHandle System_Target_Create(EngineHandle e, int32_t width, int32_t height, int32_t) {
  if (!engine_for(e)) return 0;
  TextureHandle texture = Texture_Create_e(e, width, height);
  if (!texture) return 0;
  auto target = std::make_unique<Target>();
  target->texture = texture;
  return targets().add(std::move(target));
}

// Returns 0 for an unknown target handle.
TextureHandle System_Target_GetTexture(EngineHandle e, TargetHandle target) {
  if (!engine_for(e)) return 0;
  Target* t = targets().get(target);
  return t ? t->texture : 0;
}

}  // extern "C"
