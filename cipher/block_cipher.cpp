/*
 * Turns bytes into stored text by CFB-8 encryption followed by Base64, and turns text back by
 * decoding and then decrypting.
 */
#include "cipher/block_cipher.h"

#include "cipher/base64.h"

std::string BlockCipher::block_encrypt_text(std::span<const uint8_t> plain) {
  std::vector<uint8_t> cipher_bytes(plain.size());
  encrypt_cfb8(plain.data(), cipher_bytes.data(), plain.size());
  return base64_encode_text(cipher_bytes);
}

std::vector<uint8_t> BlockCipher::block_decrypt_text(std::string_view text) {
  std::vector<uint8_t> bytes = base64_decode_text(text);
  // Decrypts in place, which decrypt_cfb8 allows; an empty decode leaves nothing to decrypt.
  decrypt_cfb8(bytes.data(), bytes.data(), bytes.size());
  return bytes;
}
