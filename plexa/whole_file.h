// Telling cut-off files from whole ones where the decoders do not: some
// decoders fill in a missing tail (grey JPEG rows, a shorter sound) and
// report success.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plexa {

// False when the bytes are an image of a known kind that is cut off.
bool image_may_be_whole(const uint8_t* data, size_t size);

// False when the bytes are an Ogg stream without its last page.
bool sound_may_be_whole(const uint8_t* data, size_t size);

// Frames a FLAC stream says it holds at `rate`, or 0 when it does not say.
uint64_t flac_frames_at(const uint8_t* data, size_t size, int rate);

// TGA has no magic number: true when the header's image fits in the bytes.
bool tga_is_whole(const uint8_t* data, size_t size);

}  // namespace plexa
