// The draw calls of one scene, recorded between Gfx_BeginScene_e and
// Gfx_EndScene_e and rasterised at its end. Each call is a fixed-size plain
// record, so two frames compare with memcmp and recording allocates nothing
// once the list has grown to the scene's size.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace plexa {

enum class DrawKind : uint8_t {
  Fill,      // the whole target in color[0], no blending
  Quad,      // four vertices (x, y, u, v, color), texture optional
  Triangle,  // three vertices
  Line,      // (x[0], y[0]) to (x[1], y[1]) in color[0]
  Outline,   // 1-pixel frame of the rectangle x[0..1] x y[0..1]
  Circle,    // centre (x[0], y[0]), radius x[1]; u[0] != 0: filled
};

// Blend bits of sprites, fonts and vertex blocks.
constexpr int kBlendColorAdd = 1;    // colour added to the texel instead of multiplied
constexpr int kBlendAlphaBlend = 2;  // alpha blending instead of additive
constexpr int kBlendZWrite = 4;
constexpr int kBlendDefault = kBlendAlphaBlend;

struct IntRect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
};

IntRect intersect(const IntRect& a, const IntRect& b);
IntRect unite(const IntRect& a, const IntRect& b);
bool overlaps(const IntRect& a, const IntRect& b);

struct DrawCall {
  DrawKind kind = DrawKind::Fill;
  uint8_t blend = kBlendDefault;
  uint8_t axis_aligned = 0;  // a quad whose corners 0..3 run clockwise from the top left
  uint8_t uniform_color = 0;
  uint32_t texture = 0;
  uint32_t texture_version = 0;
  float x[4] = {}, y[4] = {};
  float u[4] = {}, v[4] = {};  // texture coordinates 0..1
  uint32_t color[4] = {};
  IntRect bounds;  // pixels the call may touch
};
static_assert(sizeof(DrawCall) == 108, "DrawCall must have no padding: frames compare with memcmp");

inline bool same_call(const DrawCall& a, const DrawCall& b) {
  return std::memcmp(&a, &b, sizeof(DrawCall)) == 0;
}

// Up to kMaxRects rectangles; a rectangle past that is merged into the one that
// grows least.
class DirtyRegion {
 public:
  static constexpr int kMaxRects = 16;
  void clear() { count_ = 0; }
  void add(const IntRect& rect);
  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  const IntRect& operator[](int i) const { return rects_[i]; }
  void clip(const IntRect& to);

 private:
  IntRect rects_[kMaxRects];
  int count_ = 0;
};

// Adds to `out` the region where drawing `before` and drawing `after` can give
// different pixels.
void diff_frames(const std::vector<DrawCall>& before, const std::vector<DrawCall>& after,
                 DirtyRegion& out);

// The parts of `a` outside `b` (at most four rectangles) added to `out`.
void subtract(const IntRect& a, const IntRect& b, DirtyRegion& out);

}  // namespace plexa
