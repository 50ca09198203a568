/*
 * Forwards each Font operation to one engine export with the stored handle first; Create is the
 * only step that takes a new handle from the engine, and it then colours that font through
 * SetColor. Index 0 becomes -1 before it reaches the engine. Empty texts go over as null, except
 * in Printf, which substitutes a blank.
 */
#include "binding/font.h"

#include "binding/engine_text.h"
#include "binding/exports.h"

using plexa_call::engine_text;

namespace {
// Index 0 stands for every index (-1).
int32_t engine_index(int32_t index) { return index == 0 ? -1 : index; }
}  // namespace

Font::~Font() = default;

std::unique_ptr<Font> Font::Clone() const { return std::make_unique<Font>(*this); }

FontHandle Font::Create(const platform::Text& name, int32_t size, uint32_t option1,
                        uint32_t option2, uint32_t option3, ArgbColor color) {
  handle = plexa_call::Font_Interface_Get(engine_text(name), size, option1, option2, option3);
  // SetColor gets no index here, so index 0 becomes -1 and the colour covers every index; for
  // example, color 0 is sent as 0xFFFFFFFF, opaque white.
  SetColor(color == 0 ? 0xFFFFFFFFu : color);
  return handle;
}

void Font::SetBlendMode(int32_t mode) { plexa_call::Font_SetBlendMode_e(handle, mode); }
void Font::SetHandle(FontHandle new_handle) { handle = new_handle; }

void Font::Printf(int32_t x, int32_t y, const platform::Text& text) {
  const char* printed = text.empty() ? " " : text.c_str();
  // The engine takes float coordinates, and the int values convert exactly up to 2^24 in
  // magnitude.
  plexa_call::Font_Printf(handle, static_cast<float>(x), static_cast<float>(y), printed);
}

void Font::Del() { plexa_call::Font_Del(handle); }
void Font::SetColor(ArgbColor color, int32_t index) {
  plexa_call::Font_SetColor(handle, color, engine_index(index));
}
void Font::SetKerningHeight(float value) { plexa_call::Font_SetKerningHeight(handle, value); }
void Font::SetKerningWidth(float value) { plexa_call::Font_SetKerningWidth(handle, value); }
float Font::GetTextWidth(const platform::Text& text) {
  return plexa_call::Font_GetTextWidth(handle, engine_text(text));
}
float Font::GetTextHeight(const platform::Text& text) {
  return plexa_call::Font_GetTextHeight(handle, engine_text(text));
}
float Font::GetCharacterWidth() { return plexa_call::Font_GetCharacterWidth(handle); }
void Font::Set_Z(float z, int32_t index) {
  plexa_call::Font_Set_Z_e(handle, z, engine_index(index));
}
FontHandle Font::GetHandle() const { return handle; }
