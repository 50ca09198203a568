// A font the engine prints text with (Plankard's build only).
#pragma once

#include <cstdint>
#include <memory>

#include "binding/records.h"
#include "platform/text.h"

#ifndef BINDING_WITH_FONT
#error "font.h is part of Plankard's binding (binding_plankard) only"
#endif

// Holds one engine font handle. Copies name the same engine font; only Del
// deletes it.
class Font {
 public:
  Font() = default;
  Font(const Font&) = default;
  Font& operator=(const Font&) = default;

  // Destroy: does nothing to the engine.
  virtual ~Font();
  virtual std::unique_ptr<Font> Clone() const;
  // A new engine font, coloured with color (0 or omitted: opaque white) on every index.
  virtual FontHandle Create(const platform::Text& name, int32_t size, uint32_t option1,
                            uint32_t option2, uint32_t option3, ArgbColor color = 0);
  virtual void SetBlendMode(int32_t mode);
  virtual void SetHandle(FontHandle handle);
  // An empty text prints one blank: the engine never gets an empty text.
  virtual void Printf(int32_t x, int32_t y, const platform::Text& text);
  // Deletes the engine font; handle keeps its value.
  virtual void Del();
  // Index 0 (or omitted) means every index.
  virtual void SetColor(ArgbColor color, int32_t index = 0);
  virtual void SetKerningHeight(float value);
  virtual void SetKerningWidth(float value);
  virtual float GetTextWidth(const platform::Text& text);
  virtual float GetTextHeight(const platform::Text& text);
  virtual float GetCharacterWidth();
  // Index 0 (or omitted) means every index.
  virtual void Set_Z(float z, int32_t index = 0);
  virtual FontHandle GetHandle() const;

  FontHandle handle = 0;
};
