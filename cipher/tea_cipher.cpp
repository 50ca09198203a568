/*
 * Implements TeaCipher over the shared round functions. Keys become four big-endian words in
 * key_words. Each 8-byte block is split into two big-endian words for tea_encrypt_words or
 * tea_decrypt_words. CFB-8 keystream requests go straight to tea_cfb8_keystream, and every block
 * operation calls require_keyed first.
 */
#include "cipher/tea_cipher.h"

#include <algorithm>
#include <cstring>

#include "cipher/byte_order.h"
#include "cipher/secure_fill.h"
#include "cipher/tea_keystream.h"

TeaCipher::~TeaCipher() {
  if (initialized) tea_wipe();
}

void TeaCipher::tea_wipe() {
  secure_fill(key_words.data(), 0, sizeof key_words);
  block64_wipe();
}

// Keys shorter than 128 bits are zero-padded and longer ones are cut to 16 bytes. size_bits/8
// drops odd bits, so an 80-bit key fills bytes 0 to 9 and leaves 6 zero bytes.
void TeaCipher::tea_schedule_key(const uint8_t* key, uint32_t size_bits) {
  uint8_t bytes[16] = {};
  std::memcpy(bytes, key, std::min<std::size_t>(size_bits / 8, sizeof bytes));
  for (int i = 0; i < 4; ++i) key_words[i] = load_be32(bytes + 4 * i);
  secure_fill(bytes, 0, sizeof bytes);
}

void TeaCipher::tea_encrypt_block(const uint8_t* in, uint8_t* out) {
  require_keyed();
  uint32_t x = load_be32(in), y = load_be32(in + 4);
  tea_encrypt_words(x, y, key_words);
  store_be32(out, x);
  store_be32(out + 4, y);
}

void TeaCipher::tea_decrypt_block(const uint8_t* in, uint8_t* out) {
  require_keyed();
  uint32_t x = load_be32(in), y = load_be32(in + 4);
  tea_decrypt_words(x, y, key_words);
  store_be32(out, x);
  store_be32(out + 4, y);
}

uint64_t TeaCipher::encrypt_block64(uint64_t block) {
  require_keyed();
  uint32_t x = uint32_t(block >> 32), y = uint32_t(block);
  tea_encrypt_words(x, y, key_words);
  return uint64_t(x) << 32 | y;
}

void TeaCipher::cfb8_keystream(const uint8_t* registers, uint8_t* keystream, std::size_t count) {
  require_keyed();
  tea_cfb8_keystream(key_words, registers, keystream, count);
}

// Round-trips one fixed block under one fixed key. It passes if encryption changes the block and
// in-place decryption restores it; no expected ciphertext is compared.
bool TeaCipher::tea_self_test() {
  static constexpr uint8_t key[16] = {0x2B, 0xD6, 0x45, 0x9F, 0x82, 0xC5, 0xB3, 0x00,
                                      0x95, 0x2C, 0x49, 0x10, 0x48, 0x81, 0xFF, 0x48};
  static constexpr uint8_t block[8] = {0xEA, 0x02, 0x47, 0x14, 0xAD, 0x5C, 0x4D, 0x84};
  TeaCipher cipher;
  cipher.set_key(key, 128, nullptr);
  uint8_t data[8];
  cipher.encrypt_block(block, data);
  bool changed = std::memcmp(data, block, sizeof data) != 0;
  cipher.decrypt_block(data, data);
  bool restored = std::memcmp(data, block, sizeof data) == 0;
  cipher.wipe();
  return changed && restored;
}
