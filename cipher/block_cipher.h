#pragma once
// Ciphers that work on fixed blocks, with the chaining mode and the text road
// of layout files (CFB-8 under Base64).

#include "cipher/cipher.h"

enum ChainMode : uint8_t { cmCBC = 0, cmCFB8bit = 1, cmCFBblock = 2, cmOFB = 3, cmCTR = 4 };

class BlockCipherError : public CipherError {
 public:
  using CipherError::CipherError;
};

class BlockCipher : public Cipher {
 public:
  std::string encrypt_text(std::span<const uint8_t> plain) override {
    return block_encrypt_text(plain);
  }
  std::vector<uint8_t> decrypt_text(std::string_view text) override {
    return block_decrypt_text(text);
  }

  // Turns size_bits of key into the cipher's round keys.
  virtual void schedule_key(const uint8_t* key, uint32_t size_bits) {}
  virtual int32_t get_block_bits() const = 0;
  // One block of get_block_bits() / 8 bytes; in and out may be the same.
  virtual void encrypt_block(const uint8_t* in, uint8_t* out) = 0;
  virtual void decrypt_block(const uint8_t* in, uint8_t* out) = 0;
  // Byte-wise CFB from chain_register; in and out may be the same.
  virtual void encrypt_cfb8(const uint8_t* in, uint8_t* out, std::size_t count) = 0;
  virtual void decrypt_cfb8(const uint8_t* in, uint8_t* out, std::size_t count) = 0;

  // Always CFB-8, whatever cipher_mode holds: that is the stored form.
  std::string block_encrypt_text(std::span<const uint8_t> plain);
  // Gives no bytes for text that is not Base64.
  std::vector<uint8_t> block_decrypt_text(std::string_view text);

  ChainMode CipherMode() const { return cipher_mode; }
  void SetCipherMode(ChainMode mode) { cipher_mode = mode; }

  ChainMode cipher_mode = cmCBC;

 protected:
  BlockCipher() { cipher_mode = cmCBC; }
};
