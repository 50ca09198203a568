// Lines, circles, vertex blocks and the transform: the drawing exports that
// do not go through sprites, boxes or fonts.
#include <cstring>

#include "engine.h"
#include "scene.h"

using namespace plexa;

namespace {

// Vertex blocks: per vertex x, y, z, colour, tx, ty; then texture and blend.
void render_block(const void* block, int corners) {
  float x[4], y[4], u[4], v[4];
  uint32_t color[4];
  const auto* words = static_cast<const uint8_t*>(block);
  for (int i = 0; i < corners; ++i) {
    std::memcpy(&x[i], words + i * 24 + 0, 4);
    std::memcpy(&y[i], words + i * 24 + 4, 4);
    std::memcpy(&color[i], words + i * 24 + 12, 4);
    std::memcpy(&u[i], words + i * 24 + 16, 4);
    std::memcpy(&v[i], words + i * 24 + 20, 4);
  }
  uint32_t texture = 0;
  int32_t blend = 0;
  std::memcpy(&texture, words + corners * 24, 4);
  std::memcpy(&blend, words + corners * 24 + 4, 4);
  if (corners == 4)
    record_quad(texture, x, y, u, v, color, blend);
  else
    record_triangle(texture, x, y, u, v, color, blend);
}

}  // namespace

extern "C" {

void Gfx_RenderLine_e(EngineHandle e, float x1, float y1, float x2, float y2, uint32_t color,
                      float) {
  if (engine_for(e)) record_line(x1, y1, x2, y2, color);
}

void Draw_Circle_e(EngineHandle e, float x, float y, float radius, uint32_t color, int32_t filled) {
  if (engine_for(e)) record_circle(x, y, radius, color, filled != 0);
}

void Gfx_RenderQuad_e(EngineHandle e, void* block, uint32_t) {
  if (engine_for(e) && block) render_block(block, 4);
}

void Gfx_RenderTriple_e(EngineHandle e, void* block, uint32_t) {
  if (engine_for(e) && block) render_block(block, 3);
}

void Gfx_SetTransform_e(EngineHandle e, float x, float y, float dx, float dy, float rotation,
                        float hscale, float vscale) {
  if (engine_for(e)) set_transform(x, y, dx, dy, rotation, hscale, vscale);
}

}  // extern "C"
