// Sprites: a rectangle of a texture drawn at a point (less the hot spot),
// stretched, or rotated and scaled.
#include <cmath>

#include "engine.h"
#include "handle_table.h"
#include "scene.h"
#include "textures.h"

namespace plexa {

namespace {

// One sprite, stored by value in the table. The four-element arrays hold one value per corner, in
// the order top left, top right, bottom right, bottom left, which is the order every draw path
// below builds its x and y arrays.
struct Sprite {
  uint32_t texture = 0;
  float tx = 0, ty = 0, width = 0, height = 0;  // texture rectangle, texels
  float hot_x = 0, hot_y = 0;
  uint32_t color[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  float z[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  int blend = kBlendDefault;
  bool flip_x = false, flip_y = false, flip_hotspot = false;
};

using SpriteTable = ValueTable<Sprite, HandleKind::Sprite>;

// Constant-initialised at namespace scope: no guard on the hot paths.
SpriteTable g_table;
// Handles that add gives out stay valid only until remove or clear. After that, get returns null,
// and each entry point below then returns early or returns 0.
SpriteTable& table() { return g_table; }

// Texture coordinates of the corners (top left, top right, bottom right, bottom left).
void texture_corners(const Sprite& s, float u[4], float v[4]) {
  // A missing texture, or one with a zero side, divides by 1 instead. For example, tx 32 and width
  // 64 on a 128-texel-wide texture give u0 0.25 and u1 0.75; flip_x swaps them to 0.75 and 0.25.
  Texture* texture = find_texture(s.texture);
  const float tw = texture && texture->width() ? float(texture->width()) : 1.0f;
  const float th = texture && texture->height() ? float(texture->height()) : 1.0f;
  float u0 = s.tx / tw, u1 = (s.tx + s.width) / tw;
  float v0 = s.ty / th, v1 = (s.ty + s.height) / th;
  if (s.flip_x) std::swap(u0, u1);
  if (s.flip_y) std::swap(v0, v1);
  u[0] = u0, u[1] = u1, u[2] = u1, u[3] = u0;
  v[0] = v0, v[1] = v0, v[2] = v1, v[3] = v1;
}

void draw(const Sprite& s, const float x[4], const float y[4]) {
  // Texture 0 still reaches record_quad. Only a nonzero handle that no longer finds a texture
  // makes the sprite draw nothing.
  if (s.texture && !find_texture(s.texture)) return;  // its texture was freed
  float u[4], v[4];
  texture_corners(s, u, v);
  record_quad(s.texture, x, y, u, v, s.color, s.blend);
}

// The hot spot as it is drawn: mirrored with the image when asked to.
void hot_spot(const Sprite& s, float& hx, float& hy) {
  hx = s.hot_x;
  hy = s.hot_y;
  // The hot spot mirrors only when both flip_hotspot and that axis's flip are set. For example,
  // width 64 with hot_x 10 becomes 54.
  if (s.flip_hotspot && s.flip_x) hx = s.width - hx;
  if (s.flip_hotspot && s.flip_y) hy = s.height - hy;
}

}  // namespace

void sprites_close() { table().clear(); }

}  // namespace plexa

using namespace plexa;

extern "C" {

// The rectangle is in texels of the texture. Colour starts white on all corners, and the blend
// mode starts at kBlendDefault.
SpriteHandle Spr_Interface_Get(TextureHandle texture, float x, float y, float w, float h) {
  Sprite sprite;
  sprite.texture = texture;
  sprite.tx = x, sprite.ty = y, sprite.width = w, sprite.height = h;
  return table().add(sprite);
}

// (x, y) is where the hot spot lands. For example, a 32x32 sprite with hot spot (16, 16) drawn at
// (100, 100) covers 84..116 on both axes.
void Spr_Render_e(SpriteHandle handle, float x, float y) {
  const Sprite* s = table().get(handle);
  if (!s || !scene_active()) return;
  float hx, hy;
  hot_spot(*s, hx, hy);
  const float x0 = x - hx, y0 = y - hy, x1 = x0 + s->width, y1 = y0 + s->height;
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  draw(*s, xs, ys);
}

// The hot spot is ignored here. Passing x2 < x1 or y2 < y1 mirrors the image, because the corner
// order stays fixed.
void Spr_RenderStretch_e(SpriteHandle handle, float x1, float y1, float x2, float y2) {
  const Sprite* s = table().get(handle);
  if (!s || !scene_active()) return;
  const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
  draw(*s, xs, ys);
}

void Ani_RenderEx_e(SpriteHandle handle, float x, float y, float rotation, float hscale,
                    float vscale) {
  const Sprite* s = table().get(handle);
  if (!s || !scene_active()) return;
  // A vscale of exactly 0 means the same scale as hscale.
  if (vscale == 0) vscale = hscale;
  float hx, hy;
  hot_spot(*s, hx, hy);
  // The corners are placed relative to the hot spot and then scaled. For example, width 32, hot_x
  // 16 and hscale 2 give left -32 and right 32.
  const float left = -hx * hscale, top = -hy * vscale;
  const float right = (s->width - hx) * hscale, bottom = (s->height - hy) * vscale;
  const float cx[4] = {left, right, right, left}, cy[4] = {top, top, bottom, bottom};
  float xs[4], ys[4];
  const float c = std::cos(rotation), sn = std::sin(rotation);
  for (int i = 0; i < 4; ++i) {
    // The corners turn about (x, y) by rotation in radians. A rotation of exactly 0 skips the
    // products, so the corners keep their exact positions.
    xs[i] = rotation == 0 ? x + cx[i] : x + cx[i] * c - cy[i] * sn;
    ys[i] = rotation == 0 ? y + cy[i] : y + cx[i] * sn + cy[i] * c;
  }
  draw(*s, xs, ys);
}

void Spr_Del(SpriteHandle handle) { table().remove(handle); }

void Spr_SetTexture_e(SpriteHandle handle, TextureHandle texture) {
  // The texture handle is not checked here. draw skips a nonzero handle that finds no texture.
  if (Sprite* s = table().get(handle)) s->texture = texture;
}

void Spr_SetTextureRect_e(SpriteHandle handle, float x, float y, float w, float h) {
  if (Sprite* s = table().get(handle)) {
    s->tx = x, s->ty = y, s->width = w, s->height = h;
  }
}

void Spr_SetHotSpot_e(SpriteHandle handle, float x, float y) {
  if (Sprite* s = table().get(handle)) s->hot_x = x, s->hot_y = y;
}

void Spr_SetColor_e(SpriteHandle handle, uint32_t color, int32_t vertex) {
  Sprite* s = table().get(handle);
  if (!s) return;
  // Vertex 0..3 sets one corner and -1 sets all four; any other value is ignored.
  if (vertex >= 0 && vertex < 4)
    s->color[vertex] = color;
  else if (vertex == -1)
    for (auto& c : s->color) c = color;
}

void Spr_SetBlendMode_e(SpriteHandle handle, int32_t mode) {
  // Only the low three bits are kept, so mode 9 becomes 1.
  if (Sprite* s = table().get(handle)) s->blend = mode & 7;
}

float Spr_GetWidth_e(SpriteHandle handle) {
  const Sprite* s = table().get(handle);
  return s ? s->width : 0.0f;
}

float Spr_GetHeight_e(SpriteHandle handle) {
  const Sprite* s = table().get(handle);
  return s ? s->height : 0.0f;
}

void Spr_Set_Z_e(SpriteHandle handle, float z, int32_t vertex) {
  Sprite* s = table().get(handle);
  if (!s) return;
  // Same vertex rule as Spr_SetColor_e.
  if (vertex >= 0 && vertex < 4)
    s->z[vertex] = z;
  else if (vertex == -1)
    for (auto& v : s->z) v = z;
}

TextureHandle Spr_GetTexture_e(SpriteHandle handle) {
  const Sprite* s = table().get(handle);
  return s ? s->texture : 0;
}

void Spr_SetFlip(SpriteHandle handle, int32_t flip_x, int32_t flip_y, int32_t flip_hotspot) {
  if (Sprite* s = table().get(handle)) {
    s->flip_x = flip_x != 0, s->flip_y = flip_y != 0, s->flip_hotspot = flip_hotspot != 0;
  }
}

// Texels through the sprite: (x, y) counts from its texture rectangle's corner.
uint32_t Spr_Get_ColorD(SpriteHandle handle, int32_t x, int32_t y) {
  const Sprite* s = table().get(handle);
  // The bounds are the sprite's rectangle. Texture_Get_ColorD then checks the texture's own bounds
  // and returns 0 outside them.
  if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return 0;
  return Texture_Get_ColorD(kEngineHandle, s->texture, int32_t(s->tx) + x, int32_t(s->ty) + y);
}

void Spr_Set_ColorD(SpriteHandle handle, int32_t x, int32_t y, uint32_t color) {
  const Sprite* s = table().get(handle);
  if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return;
  Texture* t = find_texture(s->texture);
  const int tx = int32_t(s->tx) + x, ty = int32_t(s->ty) + y;
  // The sprite's rectangle may reach past its texture, so the texel is checked against the texture
  // as well.
  if (!t || tx < 0 || ty < 0 || tx >= t->width() || ty >= t->height()) return;
  // pixels_to_write first gives this texture its own texels if other textures share them, so the
  // write never shows through textures loaded from the same file.
  SDL_Surface* pixels = t->pixels_to_write();
  if (pixels) static_cast<uint32_t*>(pixels->pixels)[ty * (pixels->pitch / 4) + tx] = color;
}

}  // extern "C"
