/*
 * Declares Sha1Hash, a Hash whose virtual members each forward to a sha1_-prefixed member, so the
 * work can also be called without virtual dispatch. The static members report id 2, the name SHA1
 * and a 160-bit digest.
 */
#pragma once
// SHA-1 (FIPS 180-1) as a streaming Hash. The key of a layout file is the
// start of the digest of its key text.

#include <array>
#include <cstdint>

#include "cipher/hash.h"

class Sha1Hash final : public Hash {
 public:
  static constexpr int32_t Id = 2;
  static constexpr const char* Algorithm = "SHA1";
  static constexpr int32_t HashSize = 160;

  Sha1Hash() = default;
  ~Sha1Hash() override;

  int32_t get_algorithm_id() const override { return sha1_get_algorithm_id(); }
  std::string get_algorithm_name() const override { return sha1_get_algorithm_name(); }
  int32_t get_digest_bits() const override { return sha1_get_digest_bits(); }
  bool self_test() override { return sha1_self_test(); }
  void start() override { sha1_start(); }
  void finish(uint8_t* digest) override { sha1_finish(digest); }
  void wipe() override { sha1_wipe(); }
  void update(const uint8_t* bytes, std::size_t count) override { sha1_update(bytes, count); }

  static int32_t sha1_get_algorithm_id() { return Id; }
  static std::string sha1_get_algorithm_name() { return Algorithm; }
  static int32_t sha1_get_digest_bits() { return HashSize; }
  static bool sha1_self_test();
  void sha1_start();
  void sha1_finish(uint8_t* digest);
  void sha1_wipe();
  void sha1_update(const uint8_t* bytes, std::size_t count);

  // The working state is public. length_high and length_low form the 64-bit message length in
  // bits, and buffer_index counts the bytes waiting in block_buffer, from 0 to 63 between calls.
  // hash_state holds the five chaining words.
  uint32_t length_high = 0;
  uint32_t length_low = 0;
  uint32_t buffer_index = 0;
  std::array<uint32_t, 5> hash_state{};
  std::array<uint8_t, 64> block_buffer{};

 private:
  void sha1_compress();
  void require_started() const;
};

inline uint32_t sha1_swap32(uint32_t word) { return __builtin_bswap32(word); }
