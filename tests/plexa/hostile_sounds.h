// Sound files whose blocks claim more than the file holds, or whose MIDI
// never ends in the synthesizer. Made here, byte by byte; plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostile_media.h"

namespace hostile_sounds {

using hostile_media::Sample;

// Each of these loads as 0, at once.
std::vector<Sample> corpus();

// Files whose one sound block claims `claimed` bytes and holds `held`: WAV,
// 16-bit stereo at 44.1 kHz; VOC, 8-bit at 6410 Hz; AIFF, 16-bit mono at
// 22.05 kHz whose COMM tells `frames`.
std::vector<uint8_t> wav_claiming(uint32_t claimed, size_t held);
std::vector<uint8_t> voc_claiming(uint32_t claimed, size_t held);
std::vector<uint8_t> aiff_claiming(uint32_t frames, uint32_t claimed, size_t held);

// A MIDI whose tempo is `micros_per_quarter`, with `notes` notes one after
// another, each held for `ticks` (480 a quarter).
std::vector<uint8_t> midi_notes(uint32_t micros_per_quarter, int notes, uint32_t ticks);

}  // namespace hostile_sounds
