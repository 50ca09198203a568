// Files of a few bytes whose headers ask the decoders for gigabytes of pixels
// or for hours of sound. Made here, byte by byte; plain C++, so the sanitized
// build can use them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostile_media {

struct Sample {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<Sample> images();
std::vector<Sample> sounds();
// Sounds of usual sizes in the same formats: they load.
std::vector<Sample> usual_sounds();

// FLAC of `frames` frames of 65535 samples of stereo silence at 44.1 kHz,
// each a few bytes; its header states `stated_samples` (0: does not say).
std::vector<uint8_t> flac_silence(uint32_t frames, uint64_t stated_samples);

// A standard MIDI file with one note held for `ticks` at 480 ticks a quarter.
std::vector<uint8_t> midi_note(uint32_t ticks);

}  // namespace hostile_media
