// Replays recorded draw calls through SDL's software renderer.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "scene.h"
#include "textures.h"

namespace plexa {

namespace {

// Any blend without the alpha flag draws additive; there is no replacing mode here.
SDL_BlendMode blend_mode(int blend) {
  return (blend & kBlendAlphaBlend) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
}

SDL_Color sdl_color(uint32_t argb) {
  // ARGB to SDL order, e.g. 0x80FF0000 gives r=255, g=0, b=0, a=128.
  return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
}

void set_draw_color(SDL_Renderer* r, uint32_t argb, SDL_BlendMode mode) {
  SDL_Color c = sdl_color(argb);
  SDL_SetRenderDrawBlendMode(r, mode);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
}

// Ways of drawing a texture, each with its own copy (see Texture::Upload).
constexpr uint32_t kWayScaled = 1, kWayColor = 2, kWayAlpha = 4, kWayPolygon = 8, kWayAdditive = 16;

// The texture to draw; colour-add texels carry the added colour already, so
// only the alpha is modulated.
SDL_Texture* pick_texture(SDL_Renderer* r, const DrawCall& call, uint32_t way, bool& color_baked) {
  color_baked = false;
  Texture* texture = find_texture(call.texture);
  if (!texture) return nullptr;
  // Additive drawing gets its own cached copy of the texture.
  if (!(call.blend & kBlendAlphaBlend)) way |= kWayAdditive;
  // The colour is baked only when every corner shares one colour, since the colour-added copy
  // holds just one.
  if ((call.blend & kBlendColorAdd) && call.uniform_color) {
    color_baked = true;
    return color_added_texture_for(*texture, call.color[0], r, way);
  }
  return texture_for(*texture, r, way);
}

void draw_polygon(SDL_Renderer* r, const DrawCall& call, int corners) {
  SDL_Texture* texture = nullptr;
  bool color_baked = false;
  if (call.texture) {
    texture = pick_texture(r, call, kWayPolygon, color_baked);
    if (!texture) return;
    SDL_SetTextureBlendMode(texture, blend_mode(call.blend));
    // Mods are reset to white because colour comes from the vertices; the cached texture may still
    // carry mods from an earlier draw_quad.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  } else {
    SDL_SetRenderDrawBlendMode(r, blend_mode(call.blend));
  }
  SDL_Vertex vertices[4];
  for (int i = 0; i < corners; ++i) {
    vertices[i].position = {call.x[i], call.y[i]};
    SDL_Color c = sdl_color(call.color[i]);
    // The added colour is already in the texels; only vertex alpha still applies.
    if (color_baked) c.r = c.g = c.b = 255;
    vertices[i].color = c;
    vertices[i].tex_coord = {call.u[i], call.v[i]};
  }
  // The quad becomes triangles 0-1-2 and 0-2-3, so corners must run around its edge; triangles
  // need no indices.
  static const int quad_indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, texture, vertices, corners, corners == 4 ? quad_indices : nullptr,
                     corners == 4 ? 6 : 0);
}

// An unscaled draw of a picture far larger than any target uploads only the
// texels within the clip (and a texel more each side): each texel lands where
// it would have, the fraction of the corner kept.
void draw_part(SDL_Renderer* r, Texture& source, const SDL_Rect& src, const SDL_FRect& dst,
               const IntRect& clip, uint32_t way, const SDL_Color& c, SDL_BlendMode mode) {
  // Example: dst.x=-500.3, clip 0..800 gives skip_x=500, x=-0.3, w=min(src.w-500, 801+1); the
  // drawn piece keeps the -0.3 fraction.
  const int skip_x = std::max(0, int(std::floor(float(clip.x0) - dst.x)));
  const int skip_y = std::max(0, int(std::floor(float(clip.y0) - dst.y)));
  const float x = dst.x + float(skip_x), y = dst.y + float(skip_y);
  const int w = std::min(src.w - skip_x, int(std::ceil(float(clip.x1) - x)) + 1);
  const int h = std::min(src.h - skip_y, int(std::ceil(float(clip.y1) - y)) + 1);
  if (w <= 0 || h <= 0) return;
  SDL_Texture* texture = texture_part_for(source, r, way, {src.x + skip_x, src.y + skip_y, w, h});
  if (!texture) return;
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  const SDL_Rect part{0, 0, w, h};
  const SDL_FRect shown{x, y, float(w), float(h)};
  SDL_RenderCopyF(r, texture, &part, &shown);
}

void draw_quad(SDL_Renderer* r, const DrawCall& call, const IntRect& clip) {
  // Rotated or multicoloured quads take the vertex path.
  if (!call.axis_aligned || !call.uniform_color) return draw_polygon(r, call, 4);
  // Treats corner 0 as top-left, 1 as top-right, 3 as bottom-left.
  const SDL_FRect dst{call.x[0], call.y[0], call.x[1] - call.x[0], call.y[3] - call.y[0]};
  SDL_Color c = sdl_color(call.color[0]);
  if (!call.texture) {
    SDL_SetRenderDrawBlendMode(r, blend_mode(call.blend));
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r, &dst);
    return;
  }
  Texture* source = find_texture(call.texture);
  if (!source) return;
  const int tw = source->width(), th = source->height();
  // UVs become texel positions, e.g. u=0.25 on a 256-wide texture is 64.
  const int sx = int(std::lround(call.u[0] * tw)), sy = int(std::lround(call.v[0] * th));
  const SDL_Rect src{sx, sy, int(std::lround(call.u[1] * tw)) - sx,
                     int(std::lround(call.v[3] * th)) - sy};
  if (src.w <= 0 || src.h <= 0) return;
  // SDL's software renderer scales when the sizes differ after truncation.
  uint32_t way = (src.w != int(dst.w) || src.h != int(dst.h)) ? kWayScaled : 0;
  // With colour add the colour lives in the added copy, so no colour way is needed.
  const bool baked = (call.blend & kBlendColorAdd) != 0;
  if (!baked && (c.r != 255 || c.g != 255 || c.b != 255)) way |= kWayColor;
  if (c.a != 255) way |= kWayAlpha;
  // Partial upload only for unscaled, non-colour-added draws of a texture of at least
  // kPartUploadTexels whose source rectangle lies inside it.
  if (!(way & kWayScaled) && !baked && int64_t(tw) * th >= kPartUploadTexels && src.x >= 0 &&
      src.y >= 0 && src.x + src.w <= tw && src.y + src.h <= th) {
    if (!(call.blend & kBlendAlphaBlend)) way |= kWayAdditive;
    draw_part(r, *source, src, dst, clip, way, c, blend_mode(call.blend));
    return;
  }
  bool color_baked = false;
  SDL_Texture* texture = pick_texture(r, call, way, color_baked);
  if (!texture) return;
  SDL_SetTextureBlendMode(texture, blend_mode(call.blend));
  if (color_baked)
    SDL_SetTextureColorMod(texture, 255, 255, 255);
  else
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_RenderCopyF(r, texture, &src, &dst);
}

// The radius is carried in x[1] and the filled flag in u[0]. Segments are the radius clamped to
// 8..64, e.g. 3.7 gives 8, 100 gives 64; the extra point closes the outline.
void draw_circle(SDL_Renderer* r, const DrawCall& call) {
  constexpr int kMaxSegments = 64;
  const float radius = call.x[1];
  const int segments = std::clamp(int(radius), 8, kMaxSegments);
  SDL_FPoint points[kMaxSegments + 1];
  for (int i = 0; i <= segments; ++i) {
    const double a = 2 * M_PI * i / segments;
    points[i] = {float(call.x[0] + radius * std::cos(a)), float(call.y[0] + radius * std::sin(a))};
  }
  if (call.u[0] == 0) {
    set_draw_color(r, call.color[0], SDL_BLENDMODE_BLEND);
    SDL_RenderDrawLinesF(r, points, segments + 1);
    return;
  }
  SDL_Vertex fan[kMaxSegments + 1];
  int indices[kMaxSegments * 3];
  const SDL_Color c = sdl_color(call.color[0]);
  fan[0] = {{call.x[0], call.y[0]}, c, {0, 0}};
  for (int i = 0; i < segments; ++i) {
    fan[i + 1] = {points[i], c, {0, 0}};
    indices[i * 3] = 0;
    indices[i * 3 + 1] = i + 1;
    // The last triangle wraps back to vertex 1.
    indices[i * 3 + 2] = (i + 1) % segments + 1;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(r, nullptr, fan, segments + 1, indices, segments * 3);
}

}  // namespace

// Replays the calls inside one clip, skipping those whose bounds miss it; from_black first paints
// the clip opaque black without blending.
void rasterize(SDL_Renderer* r, const std::vector<DrawCall>& calls, const IntRect& clip,
               bool from_black) {
  if (clip.empty()) return;
  const SDL_Rect clip_rect{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
  SDL_RenderSetClipRect(r, &clip_rect);
  if (from_black) {
    set_draw_color(r, 0xFF000000, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(r, &clip_rect);
  }
  for (const DrawCall& call : calls) {
    if (!overlaps(call.bounds, clip)) continue;
    switch (call.kind) {
      case DrawKind::Fill:
        // SDL_RenderClear ignores the clip rectangle; a fill keeps to it.
        set_draw_color(r, call.color[0], SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(r, &clip_rect);
        break;
      case DrawKind::Quad:
        draw_quad(r, call, clip);
        break;
      case DrawKind::Triangle:
        draw_polygon(r, call, 3);
        break;
      case DrawKind::Line:
        set_draw_color(r, call.color[0], SDL_BLENDMODE_BLEND);
        SDL_RenderDrawLineF(r, call.x[0], call.y[0], call.x[1], call.y[1]);
        break;
      case DrawKind::Outline: {
        // Outline corners are truncated to whole pixels.
        const SDL_Rect frame{int(call.x[0]), int(call.y[0]), int(call.x[1]) - int(call.x[0]),
                             int(call.y[1]) - int(call.y[0])};
        set_draw_color(r, call.color[0], SDL_BLENDMODE_BLEND);
        SDL_RenderDrawRect(r, &frame);
        break;
      }
      case DrawKind::Circle:
        draw_circle(r, call);
        break;
    }
  }
  // Flushes batched draws so they reach the surface before it is presented.
  SDL_RenderFlush(r);
}

}  // namespace plexa
