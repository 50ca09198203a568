// Collision boxes: an origin and a signed size, tested, moved and drawn.
#include <algorithm>

#include "engine.h"
#include "handle_table.h"
#include "scene.h"

namespace plexa {

namespace {

// Plainly visible on the editor's mid-grey canvas.
constexpr uint32_t kDefaultBoxColor = 0xFFFF0000;

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  uint32_t color = kDefaultBoxColor;
};

using BoxTable = ValueTable<Box, HandleKind::Coll>;

// Constant-initialised at namespace scope: no guard on the hot paths.
BoxTable g_table;
BoxTable& table() { return g_table; }

}  // namespace

void colls_close() { table().clear(); }

}  // namespace plexa

using namespace plexa;

extern "C" {

CollHandle CCollision_e(EngineHandle e, float x, float y, float w, float h) {
  if (!engine_for(e)) return 0;
  Box box;
  box.x = x, box.y = y, box.w = w, box.h = h;
  return table().add(box);
}

void CColl_SetColor_e(CollHandle c, uint32_t color) {
  if (Box* b = table().get(c)) b->color = color;
}

// 0 when the point lies in the box (the far edges excluded), 1 when not.
int32_t CColl_TextPoint_e(CollHandle c, float x, float y) {
  const Box* b = table().get(c);
  if (!b) return 1;
  const float x0 = std::min(b->x, b->x + b->w), x1 = std::max(b->x, b->x + b->w);
  const float y0 = std::min(b->y, b->y + b->h), y1 = std::max(b->y, b->y + b->h);
  return (x >= x0 && x < x1 && y >= y0 && y < y1) ? 0 : 1;
}

void CColl_Move_e(CollHandle c, float dx, float dy) {
  if (Box* b = table().get(c)) b->x += dx, b->y += dy;
}

void CColl_Render_e(CollHandle c, uint32_t) {
  if (const Box* b = table().get(c)) record_outline(b->x, b->y, b->x + b->w, b->y + b->h, b->color);
}

void CColl_SetPoint_e(CollHandle c, float x, float y) {
  if (Box* b = table().get(c)) b->x = x, b->y = y;
}

void CColl_SetWH_e(CollHandle c, float w, float h) {
  if (Box* b = table().get(c)) b->w = w, b->h = h;
}

float CColl_GetX_e(CollHandle c) {
  const Box* b = table().get(c);
  return b ? b->x : 0.0f;
}

float CColl_GetY_e(CollHandle c) {
  const Box* b = table().get(c);
  return b ? b->y : 0.0f;
}

float CColl_GetW_e(CollHandle c) {
  const Box* b = table().get(c);
  return b ? b->w : 0.0f;
}

float CColl_GetH_e(CollHandle c) {
  const Box* b = table().get(c);
  return b ? b->h : 0.0f;
}

}  // extern "C"
