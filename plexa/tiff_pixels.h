// TIFF decoded by libtiff straight into ARGB texels, as SDL_image would
// decode it (libtiff's RGBA reader, rows from the top) but without its
// zero-filled surface and its conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "textures.h"

namespace plexa {

// Null when libtiff cannot read the first directory's picture.
std::shared_ptr<Texels> decode_tiff(const uint8_t* data, size_t size);

}  // namespace plexa
