// A sprite: a rectangle of a texture drawn by the engine, with its own hit box.
#pragma once

#include <cstdint>
#include <memory>

#include "binding/ccoll.h"
#include "binding/records.h"

// Holds one engine sprite handle and owns a CColl hit box. Copies (copy
// construction, Clone) name the same engine sprite and the same engine box, with
// a hit box object of their own; only Del deletes the engine sprite.
class Spr {
 public:
  Spr() = default;
  Spr(const Spr&) = default;
  Spr& operator=(const Spr&) = default;

  // Destroy: ends the hit box object with this one; no engine call.
  virtual ~Spr();
  virtual std::unique_ptr<Spr> Clone() const;
  // Names another sprite; a sprite with an engine hit box gets a new box at the
  // origin with the new sprite's size.
  virtual void SetHandle(SpriteHandle handle);
  // A new engine sprite over the texture's rectangle, and a hit box of that rectangle.
  virtual SpriteHandle Create(const Texture& texture, float x, float y, float w, float h);
  // A new engine sprite only; hit_box and engine_handle stay as they are.
  virtual SpriteHandle CreateByHandle(TextureHandle texture, float x, float y, float w, float h);
  virtual void Ani_RenderEx(float x, float y, float rotation, float hscale, float vscale);
  virtual void Render(float x = 0, float y = 0);
  virtual void RenderStretch(float x1, float y1, float x2, float y2);
  // Deletes the engine sprite; handle keeps its (now stale) value.
  virtual void Del();
  virtual void SetTexture(const Texture& texture);
  virtual void SetTextureByHandle(TextureHandle texture);
  virtual void SetTextureRect(float x, float y, float w, float h);
  virtual void SetHotSpot(float x, float y);
  // Vertex 0 (or omitted) means every vertex.
  virtual void SetColor(ArgbColor color, int32_t vertex = 0);
  virtual SpriteHandle GetHandle() const;
  virtual std::unique_ptr<CColl> GetHitBox() const;
  virtual void SetBlendMode(int32_t mode);
  virtual float GetWidth();
  virtual float GetHeight();
  // Vertex 0 (or omitted) means every vertex.
  virtual void Set_Z(float z, int32_t vertex = 0);
  virtual void ClearHandle();
  virtual TextureHandle GetTexture();
  // Moves the sprite's own hit box to (x, y) and returns a copy of it.
  virtual std::unique_ptr<CColl> GetHitBoxAt(float x, float y);
  virtual void SetFlip(int32_t flip_x, int32_t flip_y, int32_t flip_hotspot);
  virtual ArgbColor Get_ColorD(int32_t x, int32_t y);
  virtual void Set_ColorD(int32_t x, int32_t y, ArgbColor color);

  SpriteHandle handle = 0;
  CColl hit_box;
  // The engine that Create fetched; the first argument when the hit box is remade.
  EngineHandle engine_handle = 0;
};
