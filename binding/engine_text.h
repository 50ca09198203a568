// Texts across the engine boundary: GBK, an empty text as a null pointer.
#pragma once

#include "platform/text.h"

namespace plexa_call {

inline const char* engine_text(const platform::Text& text) {
  return text.empty() ? nullptr : text.c_str();
}

// A copy of the engine's text; empty when the engine gives none.
inline platform::Text copied_text(const char* text) {
  return text ? platform::Text(text) : platform::Text();
}

}  // namespace plexa_call
