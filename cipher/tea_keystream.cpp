#include "cipher/tea_keystream.h"

#include <cstring>

#include "cipher/byte_order.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TEA_KEYSTREAM_AVX2 1
#endif

namespace {

// The running sum of every cycle, so that the vector code loads it instead of
// carrying a dependency through it.
constexpr std::array<uint32_t, tea_cycles> make_cycle_sums() {
  std::array<uint32_t, tea_cycles> sums{};
  uint32_t sum = 0;
  for (auto& s : sums) s = sum += tea_delta;
  return sums;
}

constexpr std::array<uint32_t, tea_cycles> cycle_sums = make_cycle_sums();

#if TEA_KEYSTREAM_AVX2

// Eight windows per vector, one 32-bit lane each. Several vectors are in flight
// at once so that the 32-cycle chain of one does not leave the units idle.
constexpr int avx2_vectors = 6;
constexpr std::size_t avx2_lanes = 8;

template <int Vectors>
__attribute__((target("avx2"), always_inline)) inline void avx2_windows(const TeaKey& key,
                                                                        const uint8_t* registers,
                                                                        uint8_t* keystream) {
  const __m256i k0 = _mm256_set1_epi32(int(key[0])), k1 = _mm256_set1_epi32(int(key[1]));
  const __m256i k2 = _mm256_set1_epi32(int(key[2])), k3 = _mm256_set1_epi32(int(key[3]));
  // Lane l of x is registers[l .. l + 4) big-endian, of y registers[l + 4 .. l + 8).
  // Both halves of the vector hold the same 16 bytes, and the shuffle works
  // within each half.
  const __m256i x_order = _mm256_setr_epi8(3, 2, 1, 0, 4, 3, 2, 1, 5, 4, 3, 2, 6, 5, 4, 3,  //
                                           7, 6, 5, 4, 8, 7, 6, 5, 9, 8, 7, 6, 10, 9, 8, 7);
  const __m256i y_order =
      _mm256_setr_epi8(7, 6, 5, 4, 8, 7, 6, 5, 9, 8, 7, 6, 10, 9, 8, 7,  //
                       11, 10, 9, 8, 12, 11, 10, 9, 13, 12, 11, 10, 14, 13, 12, 11);
  __m256i x[Vectors], y[Vectors];
#pragma GCC unroll 8
  for (int v = 0; v < Vectors; ++v) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(registers + v * avx2_lanes));
    __m256i both = _mm256_broadcastsi128_si256(bytes);
    x[v] = _mm256_shuffle_epi8(both, x_order);
    y[v] = _mm256_shuffle_epi8(both, y_order);
  }
  for (int cycle = 0; cycle < tea_cycles; ++cycle) {
    const __m256i sum = _mm256_set1_epi32(int(cycle_sums[cycle]));
#pragma GCC unroll 8
    for (int v = 0; v < Vectors; ++v) {
      __m256i a = _mm256_add_epi32(_mm256_slli_epi32(y[v], 4), _mm256_xor_si256(y[v], k0));
      __m256i b = _mm256_add_epi32(_mm256_xor_si256(_mm256_srli_epi32(y[v], 5), sum), k1);
      x[v] = _mm256_add_epi32(x[v], _mm256_add_epi32(a, b));
    }
#pragma GCC unroll 8
    for (int v = 0; v < Vectors; ++v) {
      __m256i a = _mm256_add_epi32(_mm256_slli_epi32(x[v], 4), _mm256_xor_si256(x[v], k2));
      __m256i b = _mm256_add_epi32(_mm256_xor_si256(_mm256_srli_epi32(x[v], 5), sum), k3);
      y[v] = _mm256_add_epi32(y[v], _mm256_add_epi32(a, b));
    }
  }
  // The keystream byte is the top byte of x: byte 3 of each little-endian lane.
  const __m256i top_bytes =
      _mm256_setr_epi8(3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                       3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
#pragma GCC unroll 8
  for (int v = 0; v < Vectors; ++v) {
    __m256i packed = _mm256_shuffle_epi8(x[v], top_bytes);
    __m128i eight =
        _mm_unpacklo_epi32(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(keystream + v * avx2_lanes), eight);
  }
}

__attribute__((target("avx2"))) void keystream_avx2(const TeaKey& key, const uint8_t* registers,
                                                    uint8_t* keystream, std::size_t count) {
  // A group of eight windows spans 15 bytes but is loaded as 16: the spare
  // byte must lie inside registers, which ends 7 bytes after the last window.
  constexpr std::size_t step = avx2_vectors * avx2_lanes;
  std::size_t i = 0;
  for (; i + step < count; i += step) avx2_windows<avx2_vectors>(key, registers + i, keystream + i);
  for (; i + avx2_lanes < count; i += avx2_lanes)
    avx2_windows<1>(key, registers + i, keystream + i);
  if (i + avx2_lanes == count) {
    uint8_t last[16] = {};
    std::memcpy(last, registers + i, 15);
    avx2_windows<1>(key, last, keystream + i);
    return;
  }
  tea_cfb8_keystream_serial(key, registers + i, keystream + i, count - i);
}

bool cpu_has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

void tea_cfb8_keystream_serial(const TeaKey& key, const uint8_t* registers, uint8_t* keystream,
                               std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    uint32_t x = load_be32(registers + i), y = load_be32(registers + i + 4);
    tea_encrypt_words(x, y, key);
    keystream[i] = uint8_t(x >> 24);
  }
}

void tea_cfb8_keystream(const TeaKey& key, const uint8_t* registers, uint8_t* keystream,
                        std::size_t count) {
#if TEA_KEYSTREAM_AVX2
  if (cpu_has_avx2()) return keystream_avx2(key, registers, keystream, count);
#endif
  tea_cfb8_keystream_serial(key, registers, keystream, count);
}
