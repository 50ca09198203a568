// Decoded surfaces made ARGB8888 with at most one full-size copy of the pixels.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "textures.h"

namespace plexa {

// Fresh memory for pixels, untouched until written (no zeroing pass as SDL's
// surfaces have), in huge pages where the system has them: a picture at the
// limit spans a quarter of a million small ones.
class PixelBuffer {
 public:
  explicit PixelBuffer(size_t bytes);
  void* data() const { return data_.get(); }

 private:
  friend std::shared_ptr<Texels> texels_over(PixelBuffer buffer, int w, int h);
  std::shared_ptr<void> data_;
};

// Red and blue swapped in place: A, B, G, R from the high byte down (libtiff's
// order, and SDL's ABGR8888) becomes A, R, G, B.
void swap_red_and_blue(uint32_t* pixels, size_t count);

// Texels of w x h ARGB pixels, row after row, in the buffer.
std::shared_ptr<Texels> texels_over(PixelBuffer buffer, int w, int h);

// Takes the decoder's surface. A 32-bit one with 8-bit channels is reordered
// in place; any other is converted a strip of rows at a time into a fresh
// buffer, each strip's source pages handed back as it is done, so resident
// memory never holds both whole pictures. Null when memory runs out.
std::shared_ptr<Texels> argb_texels(SDL_Surface* decoded);

}  // namespace plexa
