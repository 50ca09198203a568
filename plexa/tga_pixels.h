// True-colour TGA decoded straight into ARGB texels: SDL_image copies such a
// picture a pixel at a time (seconds at the size limit) into a surface of its
// own that is then converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "textures.h"

namespace plexa {

// Plain or run-length coded, 24 or 32 bits a pixel, rows from the top or the
// bottom, no colour map: the kinds decoded here. Others go to SDL_image.
bool tga_is_plain_true_colour(const uint8_t* data, size_t size);

// As SDL_image reads them: 32-bit pixels keep their alpha byte whatever the
// header says of it, 24-bit ones are opaque, and the pixels of a run-length
// coded picture cut off early repeat the last one read. Null when memory
// runs out.
std::shared_ptr<Texels> decode_true_colour_tga(const uint8_t* data, size_t size);

}  // namespace plexa
