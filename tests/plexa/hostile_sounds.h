// Sound files whose blocks claim more than the file holds, or whose MIDI
// never ends in the synthesizer. Made here, byte by byte; plain C++.
#pragma once

#include <cstdint>
#include <vector>

#include "hostile_media.h"

namespace hostile_sounds {

using hostile_media::Sample;

// Each of these loads as 0, at once.
std::vector<Sample> corpus();

// A MIDI whose tempo is `micros_per_quarter`, with `notes` notes one after
// another, each held for `ticks` (480 a quarter).
std::vector<uint8_t> midi_notes(uint32_t micros_per_quarter, int notes, uint32_t ticks);

}  // namespace hostile_sounds
