/*
 * Computes SHA-1 digests in a stream. sha1_start loads the initial state, and sha1_update fills
 * the 64-byte block_buffer, compressing each full block. sha1_finish pads, compresses the last one
 * or two blocks, writes 20 bytes and wipes. Update and finish throw HashError before start, and
 * because finish wipes, each message needs its own start.
 */
#include "cipher/sha1_hash.h"

#include <algorithm>
#include <cstring>

#include "cipher/byte_order.h"
#include "cipher/secure_fill.h"

namespace {

constexpr std::array<uint32_t, 5> initial_state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                                0xC3D2E1F0};

uint32_t rotl(uint32_t word, int bits) { return (word << bits) | (word >> (32 - bits)); }

// Hashes one whole message through the Hash interface and compares all 20 bytes of the digest.
bool digest_matches(std::string_view message, const std::array<uint8_t, 20>& expected) {
  Sha1Hash hash;
  hash.start();
  hash.update_text(message);
  std::array<uint8_t, 20> digest;
  hash.finish(digest.data());
  return digest == expected;
}

}  // namespace

// Only a started hash holds state to clear; finish has already wiped a completed one.
Sha1Hash::~Sha1Hash() {
  if (initialized) sha1_wipe();
}

void Sha1Hash::require_started() const {
  if (!initialized) throw HashError("Hash not initialized");
}

// Wiping first drops any earlier partial block and length, so start also restarts an unfinished
// hash.
void Sha1Hash::sha1_start() {
  sha1_wipe();
  hash_state = initial_state;
  initialized = true;
}

void Sha1Hash::sha1_wipe() {
  length_high = 0;
  length_low = 0;
  buffer_index = 0;
  secure_fill(block_buffer.data(), 0, block_buffer.size());
  secure_fill(hash_state.data(), 0, sizeof hash_state);
  initialized = false;
}

// Consumes a full block_buffer: sixteen big-endian words are expanded to eighty, run through four
// groups of twenty rounds, each with its own function and constant, then added into hash_state. It
// leaves the buffer empty, which update and finish rely on.
void Sha1Hash::sha1_compress() {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) w[t] = load_be32(&block_buffer[4 * t]);
  for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

  uint32_t a = hash_state[0], b = hash_state[1], c = hash_state[2], d = hash_state[3],
           e = hash_state[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    uint32_t next = rotl(a, 5) + f + e + k + w[t];
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = next;
  }
  hash_state[0] += a;
  hash_state[1] += b;
  hash_state[2] += c;
  hash_state[3] += d;
  hash_state[4] += e;

  // The schedule and the block are message material: leave none behind.
  secure_fill(w, 0, sizeof w);
  secure_fill(block_buffer.data(), 0, block_buffer.size());
  buffer_index = 0;
}

void Sha1Hash::sha1_update(const uint8_t* bytes, std::size_t count) {
  require_started();
  // The bit count grows by 8 per byte and wraps mod 2^64; 100 bytes add 800.
  uint64_t bits = (uint64_t(length_high) << 32 | length_low) + uint64_t(count) * 8;
  length_high = uint32_t(bits >> 32);
  length_low = uint32_t(bits);

  while (count > 0) {
    // With 100 bytes into an empty buffer, the first pass takes 64 and compresses, and the second
    // leaves 36 buffered.
    std::size_t take = std::min<std::size_t>(count, block_buffer.size() - buffer_index);
    std::memcpy(&block_buffer[buffer_index], bytes, take);
    buffer_index += uint32_t(take);
    bytes += take;
    count -= take;
    if (buffer_index == block_buffer.size()) sha1_compress();
  }
}

void Sha1Hash::sha1_finish(uint8_t* digest) {
  require_started();
  // Padding: one 1 bit, zeros, then the 64-bit big-endian bit count at the
  // end of a block; a second block when the count no longer fits.
  block_buffer[buffer_index++] = 0x80;
  // buffer_index is at most 64 here. At 55 the 0x80 goes to byte 55 and the count still fits; from
  // 56 up no 8 bytes remain, so this block is closed and a zeroed one follows.
  if (buffer_index > 56) {
    std::fill(block_buffer.begin() + buffer_index, block_buffer.end(), 0);
    sha1_compress();
  }
  std::fill(block_buffer.begin() + buffer_index, block_buffer.begin() + 56, 0);
  store_be32(&block_buffer[56], length_high);
  store_be32(&block_buffer[60], length_low);
  sha1_compress();

  for (int i = 0; i < 5; ++i) store_be32(digest + 4 * i, hash_state[i]);
  sha1_wipe();
}

// Both stored digests must match; the second message is 56 bytes, so it takes the two-block
// padding path.
bool Sha1Hash::sha1_self_test() {
  static constexpr std::array<uint8_t, 20> abc_digest{0xA9, 0x99, 0x3E, 0x36, 0x47, 0x06, 0x81,
                                                      0x6A, 0xBA, 0x3E, 0x25, 0x71, 0x78, 0x50,
                                                      0xC2, 0x6C, 0x9C, 0xD0, 0xD8, 0x9D};
  static constexpr std::array<uint8_t, 20> long_digest{0x84, 0x98, 0x3E, 0x44, 0x1C, 0x3B, 0xD2,
                                                       0x6E, 0xBA, 0xAE, 0x4A, 0xA1, 0xF9, 0x51,
                                                       0x29, 0xE5, 0xE5, 0x46, 0x70, 0xF1};
  return digest_matches("abc", abc_digest) &&
         digest_matches("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", long_digest);
}
