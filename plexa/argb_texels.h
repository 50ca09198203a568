// Decoded surfaces made ARGB8888 with at most one full-size copy of the pixels.
#pragma once

#include <SDL.h>

#include <memory>

#include "textures.h"

namespace plexa {

// Takes the decoder's surface. A 32-bit one with 8-bit channels is reordered
// in place; any other is converted a strip of rows at a time into a fresh
// buffer, each strip's source pages handed back as it is done, so resident
// memory never holds both whole pictures. Null when memory runs out.
std::shared_ptr<Texels> argb_texels(SDL_Surface* decoded);

}  // namespace plexa
