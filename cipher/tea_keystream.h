#pragma once
// Many CFB-8 keystream bytes at once: the first byte of the encryption of each
// 8-byte window of registers, computed in SIMD lanes where the CPU has them.

#include <cstddef>

#include "cipher/tea_rounds.h"

// For each i < count: keystream[i] = first byte of the encryption of
// registers[i .. i + 8). registers holds count + 7 bytes.
void tea_cfb8_keystream(const TeaKey& key, const uint8_t* registers, uint8_t* keystream,
                        std::size_t count);

// The one-window-at-a-time form, for tails and CPUs without vector units.
void tea_cfb8_keystream_serial(const TeaKey& key, const uint8_t* registers, uint8_t* keystream,
                               std::size_t count);
