/*
 * Holds the keyed flag and the key rules that every cipher shares. Keying from text hashes the
 * text into a digest buffer that is wiped on every exit. It then passes the digest's leading bits,
 * capped at the cipher's maximum key size, to the virtual set_key.
 */
#include "cipher/cipher.h"

#include <memory>

#include "cipher/secure_fill.h"

namespace {

// The digest that keys a cipher is key material: filled with 0xFF before it is
// released, however the key set-up ends.
struct DigestBuffer {
  std::vector<uint8_t> bytes;
  explicit DigestBuffer(std::size_t size) : bytes(size) {}
  ~DigestBuffer() { secure_fill(bytes.data(), 0xFF, bytes.size()); }
};

}  // namespace

Cipher::~Cipher() {
  if (initialized) cipher_wipe();
}

void Cipher::cipher_set_key(const uint8_t* key, uint32_t size_bits, const uint8_t* iv) {
  if (initialized) wipe();
  // The size must be a nonzero multiple of 4 bits that does not exceed the cipher's maximum.
  if (size_bits == 0 || size_bits % 4 != 0 || size_bits > uint32_t(cipher_get_max_key_bits()))
    throw CipherError("Invalid key size");
  initialized = true;
}

void Cipher::cipher_set_key_text(std::string_view key_text, const HashClass& hash_class) {
  if (initialized) wipe();
  try {
    DigestBuffer digest(std::size_t(hash_class.HashSize) / 8);
    {
      std::unique_ptr<Hash> hash = hash_class.create();
      hash->start();
      hash->update_text(key_text);
      hash->finish(digest.bytes.data());
    }
    int32_t max_key_bits = cipher_get_max_key_bits();
    // For example, a 160-bit digest with a cipher whose maximum is 128 bits gives a 128-bit key:
    // the first 16 digest bytes.
    uint32_t key_bits =
        uint32_t(max_key_bits < hash_class.HashSize ? max_key_bits : hash_class.HashSize);
    set_key(digest.bytes.data(), key_bits, nullptr);
  } catch (...) {
    throw CipherError("Unable to allocate sufficient memory for hash digest");
  }
}
