#pragma once
// The 32 cycles of the TEA-constant block function on its two words. The
// mixing step is this format's own, not published TEA's: every stored layout
// file depends on it exactly as written.

#include <array>
#include <cstdint>

constexpr uint32_t tea_delta = 0x9E3779B9;
constexpr uint32_t tea_decrypt_sum = 0xC6EF3720;  // 32 * tea_delta, mod 2^32
constexpr int tea_cycles = 32;

using TeaKey = std::array<uint32_t, 4>;

// The value as it is, in a register: the compiler cannot fold the addition
// that made it back into a longer chain of additions.
inline uint32_t tea_kept(uint32_t value) {
  asm("" : "+r"(value));
  return value;
}

inline void tea_encrypt_words(uint32_t& x, uint32_t& y, const TeaKey& k) {
  // x += (y << 4) + (y ^ k0) + ((y >> 5) ^ sum) + k1, and y likewise.
  // Each half cycle waits for the word the other half just made; adding the
  // key word to the old word first (a sum mod 2^32 is the same in any order)
  // takes that addition off the wait: 4 operations from the new word on
  // instead of 5.
  uint32_t sum = 0;
  for (int cycle = 0; cycle < tea_cycles; ++cycle) {
    sum += tea_delta;
    uint32_t x_k1 = tea_kept(x + k[1]);
    x = x_k1 + (y << 4) + (y ^ k[0]) + ((y >> 5) ^ sum);
    uint32_t y_k3 = tea_kept(y + k[3]);
    y = y_k3 + (x << 4) + (x ^ k[2]) + ((x >> 5) ^ sum);
  }
}

inline void tea_decrypt_words(uint32_t& x, uint32_t& y, const TeaKey& k) {
  uint32_t sum = tea_decrypt_sum;
  for (int cycle = 0; cycle < tea_cycles; ++cycle) {
    y -= (x << 4) + (x ^ k[2]) + ((x >> 5) ^ sum) + k[3];
    x -= (y << 4) + (y ^ k[0]) + ((y >> 5) ^ sum) + k[1];
    sum -= tea_delta;
  }
}
