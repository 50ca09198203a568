// A collision box: an axis-aligned rectangle in surface pixels held by the engine.
#pragma once

#include <cstdint>
#include <memory>

#include "binding/records.h"

// A thin holder of one engine box handle. Copies (copy construction, Clone) name
// the same engine box; destroying the object never deletes the engine box.
class CColl {
 public:
  CColl() = default;
  CColl(const CColl&) = default;
  CColl& operator=(const CColl&) = default;

  // Destroy: does nothing to the engine.
  virtual ~CColl();
  virtual std::unique_ptr<CColl> Clone() const;
  virtual void SetHandle(CollHandle handle);
  // A new engine box; a colour other than 0 is then set on it.
  virtual CollHandle Create(EngineHandle engine, float x, float y, float w, float h,
                            ArgbColor color = 0);
  // True when the point lies in the box (bit 0 of the engine's answer clear).
  virtual bool TestPoint(float x, float y);
  virtual void SetColor(ArgbColor color);
  virtual void Move(float dx, float dy);
  virtual void Render(uint32_t arg = 0);
  virtual CollHandle GetHandle() const;
  virtual void SetPoint(float x, float y);
  virtual void SetWH(float w, float h);
  virtual float GetX();
  virtual float GetY();
  virtual float GetW();
  virtual float GetH();

  CollHandle handle = 0;
};
