#pragma once
// Block ciphers with a 64-bit block: the initialisation vector, the chaining
// register and byte-wise CFB over them.

#include <array>

#include "cipher/block_cipher.h"

class BlockCipher64 : public BlockCipher {
 public:
  static constexpr int32_t BlockSize = 64;

  ~BlockCipher64() override;

  // Without an iv, the iv is the encryption of the zero block under the key.
  void set_key(const uint8_t* key, uint32_t size_bits, const uint8_t* iv) override {
    block64_set_key(key, size_bits, iv);
  }
  void wipe() override { block64_wipe(); }
  void reset_chain() override { block64_reset_chain(); }
  int32_t get_block_bits() const override { return BlockSize; }
  void encrypt_cfb8(const uint8_t* in, uint8_t* out, std::size_t count) override {
    block64_encrypt_cfb8(in, out, count);
  }
  void decrypt_cfb8(const uint8_t* in, uint8_t* out, std::size_t count) override {
    block64_decrypt_cfb8(in, out, count);
  }

  // encrypt_block on the block read as one big-endian number: the CFB-8
  // loops keep their register in a machine word instead of going through
  // memory for every byte.
  virtual uint64_t encrypt_block64(uint64_t block);
  // For each i < count: keystream[i] = first byte of encrypt_block(registers + i).
  // registers holds count + 7 bytes. CFB-8 decryption knows every register in
  // advance, so a cipher may compute many of them at once.
  virtual void cfb8_keystream(const uint8_t* registers, uint8_t* keystream, std::size_t count);

  void block64_set_key(const uint8_t* key, uint32_t size_bits, const uint8_t* iv);
  void block64_wipe();
  void block64_reset_chain();
  void block64_encrypt_cfb8(const uint8_t* in, uint8_t* out, std::size_t count);
  void block64_decrypt_cfb8(const uint8_t* in, uint8_t* out, std::size_t count);

  std::array<uint8_t, 8> iv{};
  std::array<uint8_t, 8> chain_register{};

 protected:
  BlockCipher64() { block64_wipe(); }
  void require_keyed() const;
};
