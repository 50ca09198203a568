/*
 * Keys a 64-bit block cipher and keeps its iv and chaining register. Setting a key checks the key
 * size, schedules round keys, takes or derives the iv, and restarts the chain from it. Wiping
 * fills both arrays with 0xFF.
 */
#include "cipher/block_cipher64.h"

#include "cipher/secure_fill.h"

BlockCipher64::~BlockCipher64() {
  if (initialized) block64_wipe();
}

void BlockCipher64::require_keyed() const {
  if (!initialized) throw BlockCipherError("Cipher not initialized");
}

void BlockCipher64::block64_set_key(const uint8_t* key, uint32_t size_bits,
                                    const uint8_t* iv_bytes) {
  cipher_set_key(key, size_bits, iv_bytes);
  schedule_key(key, size_bits);
  if (iv_bytes) {
    std::copy(iv_bytes, iv_bytes + iv.size(), iv.begin());
  } else {
    iv.fill(0);
    // schedule_key has already run, so the zero block is encrypted under the new key.
    encrypt_block(iv.data(), iv.data());
  }
  reset_chain();
}

void BlockCipher64::block64_wipe() {
  secure_fill(iv.data(), 0xFF, iv.size());
  secure_fill(chain_register.data(), 0xFF, chain_register.size());
  cipher_wipe();
}

void BlockCipher64::block64_reset_chain() {
  require_keyed();
  chain_register = iv;
}
