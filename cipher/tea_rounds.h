#pragma once
// The 32 cycles of the TEA-constant block function on its two words. The
// mixing step is this format's own, not published TEA's: every stored layout
// file depends on it exactly as written.

#include <array>
#include <cstdint>

constexpr uint32_t tea_delta = 0x9E3779B9;
constexpr uint32_t tea_decrypt_sum = 0xC6EF3720; // 32 * tea_delta, mod 2^32
constexpr int tea_cycles = 32;

using TeaKey = std::array<uint32_t, 4>;

// Holds a value in a register as it is, so the compiler cannot fold it back
// into a longer chain of additions.
#define TEA_KEEP(value) asm("" : "+r"(value))

inline void tea_encrypt_words(uint32_t& x, uint32_t& y, const TeaKey& k)
{
    // Each half cycle waits for the word the other half just made. Adding the
    // key word to the old word first takes that addition off the wait: from
    // the new word on, the chain is 4 operations long instead of 5.
    uint32_t sum = 0;
    for (int cycle = 0; cycle < tea_cycles; ++cycle) {
        sum += tea_delta;
        uint32_t x_k1 = x + k[1];
        TEA_KEEP(x_k1);
        x = x_k1 + (y << 4) + (y ^ k[0]) + ((y >> 5) ^ sum);
        uint32_t y_k3 = y + k[3];
        TEA_KEEP(y_k3);
        y = y_k3 + (x << 4) + (x ^ k[2]) + ((x >> 5) ^ sum);
    }
}

inline void tea_decrypt_words(uint32_t& x, uint32_t& y, const TeaKey& k)
{
    uint32_t sum = tea_decrypt_sum;
    for (int cycle = 0; cycle < tea_cycles; ++cycle) {
        y -= (x << 4) + (x ^ k[2]) + ((x >> 5) ^ sum) + k[3];
        x -= (y << 4) + (y ^ k[0]) + ((y >> 5) ^ sum) + k[1];
        sum -= tea_delta;
    }
}
