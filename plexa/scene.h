// Recording draw calls into the current scene.
#pragma once

#include <cstdint>
#include <vector>

#include "draw_list.h"

struct SDL_Renderer;

namespace plexa {

bool scene_active();
// Counts the scenes begun (1 for the first): input read within one scene is
// read once.
uint64_t scene_serial();

// Corners in drawing order (top left, top right, bottom right, bottom left for
// an upright quad), texture coordinates 0..1. Texture 0 draws the colours alone.
void record_quad(uint32_t texture, const float x[4], const float y[4], const float u[4],
                 const float v[4], const uint32_t color[4], int blend);
void record_triangle(uint32_t texture, const float x[3], const float y[3], const float u[3],
                     const float v[3], const uint32_t color[3], int blend);
void record_line(float x1, float y1, float x2, float y2, uint32_t color);
void record_outline(float x0, float y0, float x1, float y1, uint32_t color);
void record_circle(float x, float y, float radius, uint32_t color, bool filled);

// Later corners are scaled by (hscale, vscale) and turned by `rotation` about
// (x, y), then moved by (dx, dy); zero scales switch it off.
void set_transform(float x, float y, float dx, float dy, float rotation, float hscale,
                   float vscale);

// The screen's frames (canvas.cpp).
void canvas_end_frame(std::vector<DrawCall>& calls);
bool canvas_snapshot(const char* utf8_file);

// Replays `calls` clipped to `clip`; `from_black` fills the clip first.
void rasterize(SDL_Renderer* renderer, const std::vector<DrawCall>& calls, const IntRect& clip,
               bool from_black);

}  // namespace plexa
