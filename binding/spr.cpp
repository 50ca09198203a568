/*
 * Wraps one engine sprite handle: each drawing and property operation passes handle to one engine
 * export. Create also fetches the engine interface into engine_handle and builds hit_box over the
 * same rectangle. SetHandle remakes that box only when one already exists, and GetHitBoxAt moves
 * it in place.
 */
#include "binding/spr.h"

#include "binding/exports.h"
#include "binding/globals.h"
#include "binding/messages.h"

namespace {
// Vertex 0 cannot be addressed alone: it stands for every vertex (-1).
int32_t engine_vertex(int32_t vertex) { return vertex == 0 ? -1 : vertex; }
}  // namespace

Spr::~Spr() = default;

std::unique_ptr<Spr> Spr::Clone() const { return std::make_unique<Spr>(*this); }

void Spr::SetHandle(SpriteHandle new_handle) {
  handle = new_handle;
  // A sprite made without a hit box (CreateByHandle, or never created) gets none.
  if (hit_box.GetHandle() == 0) return;
  // The size is read from the engine for the handle just stored, so the new box matches the sprite
  // now named rather than the old one.
  float w = GetWidth();
  float h = GetHeight();
  // The old box stays in the engine where it was; the hit box names a new one.
  hit_box.Create(engine_handle, 0, 0, w, h);
}

SpriteHandle Spr::Create(const Texture& texture, float x, float y, float w, float h) {
  // Only a debug text; a zero texture handle is still sent to the engine.
  if (debug_check != 0 && texture.handle == 0)
    output_debug_text(GBK("精灵.创建()  图片纹理获取失败!"));
  handle = plexa_call::Spr_Interface_Get(texture.handle, x, y, w, h);
  // Kept so that a later SetHandle can remake the hit box with the same engine.
  engine_handle = plexa_call::_Interface_Get();
  hit_box.Create(engine_handle, x, y, w, h);
  return handle;
}

SpriteHandle Spr::CreateByHandle(TextureHandle texture, float x, float y, float w, float h) {
  // hit_box and engine_handle stay as an earlier Create left them, so SetHandle still remakes the
  // box only if such a Create ran.
  handle = plexa_call::Spr_Interface_Get(texture, x, y, w, h);
  return handle;
}

void Spr::Ani_RenderEx(float x, float y, float rotation, float hscale, float vscale) {
  plexa_call::Ani_RenderEx_e(handle, x, y, rotation, hscale, vscale);
}
void Spr::Render(float x, float y) { plexa_call::Spr_Render_e(handle, x, y); }
void Spr::RenderStretch(float x1, float y1, float x2, float y2) {
  plexa_call::Spr_RenderStretch_e(handle, x1, y1, x2, y2);
}
void Spr::Del() { plexa_call::Spr_Del(handle); }
void Spr::SetTexture(const Texture& texture) {
  plexa_call::Spr_SetTexture_e(handle, texture.handle);
}
void Spr::SetTextureByHandle(TextureHandle texture) {
  plexa_call::Spr_SetTexture_e(handle, texture);
}
void Spr::SetTextureRect(float x, float y, float w, float h) {
  plexa_call::Spr_SetTextureRect_e(handle, x, y, w, h);
}
void Spr::SetHotSpot(float x, float y) { plexa_call::Spr_SetHotSpot_e(handle, x, y); }
void Spr::SetColor(ArgbColor color, int32_t vertex) {
  // engine_vertex turns 0 into -1 (every vertex); any other number passes unchanged, so 2 stays 2.
  plexa_call::Spr_SetColor_e(handle, color, engine_vertex(vertex));
}
SpriteHandle Spr::GetHandle() const { return handle; }
std::unique_ptr<CColl> Spr::GetHitBox() const { return hit_box.Clone(); }
void Spr::SetBlendMode(int32_t mode) { plexa_call::Spr_SetBlendMode_e(handle, mode); }
float Spr::GetWidth() { return plexa_call::Spr_GetWidth_e(handle); }
float Spr::GetHeight() { return plexa_call::Spr_GetHeight_e(handle); }
void Spr::Set_Z(float z, int32_t vertex) {
  plexa_call::Spr_Set_Z_e(handle, z, engine_vertex(vertex));
}
// Forgets the handle without deleting the engine sprite; hit_box and engine_handle stay.
void Spr::ClearHandle() { handle = 0; }
TextureHandle Spr::GetTexture() { return plexa_call::Spr_GetTexture_e(handle); }

std::unique_ptr<CColl> Spr::GetHitBoxAt(float x, float y) {
  // Unlike GetHitBox, this moves the sprite's own box, so later GetHitBox calls return it at (x,
  // y).
  hit_box.SetPoint(x, y);
  return hit_box.Clone();
}

void Spr::SetFlip(int32_t flip_x, int32_t flip_y, int32_t flip_hotspot) {
  plexa_call::Spr_SetFlip(handle, flip_x, flip_y, flip_hotspot);
}
ArgbColor Spr::Get_ColorD(int32_t x, int32_t y) { return plexa_call::Spr_Get_ColorD(handle, x, y); }
void Spr::Set_ColorD(int32_t x, int32_t y, ArgbColor color) {
  plexa_call::Spr_Set_ColorD(handle, x, y, color);
}
