/*
 * Declares TeaCipher, a BlockCipher64 whose virtual members forward to tea_-prefixed members. It
 * has id 25, the name Tea and at most 128 key bits; encrypt_block64 and cfb8_keystream are defined
 * out of line.
 */
#pragma once
// The layout files' block cipher: a 64-bit block, a key of up to 128 bits and
// 32 cycles over TEA's constants with a mixing step of its own.

#include "cipher/block_cipher64.h"
#include "cipher/tea_rounds.h"

class TeaCipher final : public BlockCipher64 {
 public:
  static constexpr int32_t Id = 25;
  static constexpr const char* Algorithm = "Tea";
  static constexpr int32_t MaxKeySize = 128;

  // Starting from a wiped state leaves key_words zero until a key is scheduled.
  TeaCipher() { tea_wipe(); }
  ~TeaCipher() override;

  int32_t get_algorithm_id() const override { return tea_get_algorithm_id(); }
  std::string get_algorithm_name() const override { return tea_get_algorithm_name(); }
  int32_t get_max_key_bits() const override { return tea_get_max_key_bits(); }
  bool self_test() override { return tea_self_test(); }
  void wipe() override { tea_wipe(); }
  void schedule_key(const uint8_t* key, uint32_t size_bits) override {
    tea_schedule_key(key, size_bits);
  }
  void encrypt_block(const uint8_t* in, uint8_t* out) override { tea_encrypt_block(in, out); }
  void decrypt_block(const uint8_t* in, uint8_t* out) override { tea_decrypt_block(in, out); }
  uint64_t encrypt_block64(uint64_t block) override;
  void cfb8_keystream(const uint8_t* registers, uint8_t* keystream, std::size_t count) override;

  static int32_t tea_get_algorithm_id() { return Id; }
  static std::string tea_get_algorithm_name() { return Algorithm; }
  static int32_t tea_get_max_key_bits() { return MaxKeySize; }
  static bool tea_self_test();
  void tea_wipe();
  void tea_schedule_key(const uint8_t* key, uint32_t size_bits);
  void tea_encrypt_block(const uint8_t* in, uint8_t* out);
  void tea_decrypt_block(const uint8_t* in, uint8_t* out);

  // The four scheduled key words, read big-endian from the key bytes; tea_wipe zeroes them with
  // secure_fill.
  TeaKey key_words{};
};

inline uint32_t tea_swap32(uint32_t word) { return __builtin_bswap32(word); }
