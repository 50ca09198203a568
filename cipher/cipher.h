#pragma once
// Root of the cipher tree: the keyed flag, the key-size rule and keying from
// a key text through a hash.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/hash.h"

class CipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Cipher {
 public:
  virtual ~Cipher();
  Cipher(const Cipher&) = delete;
  Cipher& operator=(const Cipher&) = delete;

  virtual int32_t get_algorithm_id() const = 0;
  virtual std::string get_algorithm_name() const = 0;
  virtual int32_t get_max_key_bits() const = 0;
  virtual bool self_test() = 0;
  // key: size_bits / 8 bytes; iv: one block, or null for the cipher's own.
  virtual void set_key(const uint8_t* key, uint32_t size_bits, const uint8_t* iv) {
    cipher_set_key(key, size_bits, iv);
  }
  virtual void wipe() { cipher_wipe(); }
  virtual void reset_chain() {}
  // Plain bytes to stored text and back.
  virtual std::string encrypt_text(std::span<const uint8_t> plain) = 0;
  virtual std::vector<uint8_t> decrypt_text(std::string_view text) = 0;

  void set_key_text(std::string_view key_text, const HashClass& hash_class) {
    cipher_set_key_text(key_text, hash_class);
  }

  void cipher_set_key(const uint8_t* key, uint32_t size_bits, const uint8_t* iv);
  void cipher_set_key_text(std::string_view key_text, const HashClass& hash_class);
  void cipher_wipe() { initialized = false; }
  int32_t cipher_get_max_key_bits() const { return get_max_key_bits(); }

  bool initialized = false;

 protected:
  // Each level of the tree starts its own fields in the wiped state.
  Cipher() { cipher_wipe(); }
};
