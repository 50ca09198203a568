/*
 * Tests Sha1Hash, fed in pieces through start, update or update_text, and then finish, which
 * writes the 20-byte digest. Digests are checked against the FIPS 180 vectors and at lengths
 * around the 64-byte block end. Calling update or finish before start, or finishing twice, throws
 * HashError, and finish clears every field.
 */
#include "cipher/sha1_hash.h"

#include <gtest/gtest.h>

#include "test_helpers.h"

namespace {

// Feeds the message in pieces of piece bytes, the last possibly shorter, and returns the digest as
// lowercase hex.
std::string sha1_hex(std::string_view message, std::size_t piece) {
  Sha1Hash hash;
  hash.start();
  for (std::size_t at = 0; at < message.size(); at += piece)
    hash.update_text(message.substr(at, piece));
  uint8_t digest[20];
  hash.finish(digest);
  return to_hex(digest, sizeof digest);
}

TEST(Sha1Hash, MatchesFips180Vectors) {
  const std::string million_a(1000000, 'a');
  struct Case {
    std::string_view message;
    std::size_t piece;
    const char* digest;
  } cases[] = {
      {"abc", 3, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 56,
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      // Odd pieces land the block boundary at every offset of an update.
      {million_a, 997, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sha1_hex(c.message, c.piece), c.digest) << c.message.substr(0, 10);
}

// 55 bytes plus one padding byte plus eight length bytes fill exactly 64; 119 is 64 + 55, the same
// edge one block later.
TEST(Sha1Hash, PadsAroundTheBlockEnd) {
  // 55 bytes still take the bit count in their block, 56 need a second one.
  struct Case {
    std::size_t length;
    const char* digest;
  } cases[] = {
      {0, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
      {63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
      {64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
      {65, "11655326c708d70319be2610e8a57d9a5b959d3b"},
      {119, "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
      {120, "f34c1488385346a55709ba056ddd08280dd4c6d6"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sha1_hex(std::string(c.length, 'a'), 7), c.digest) << c.length;
}

TEST(Sha1Hash, RefusesWorkWhenNotStarted) {
  Sha1Hash hash;
  uint8_t digest[20];
  const uint8_t byte = 1;
  EXPECT_EQ(raised_message<HashError>([&] { hash.update(&byte, 1); }), "Hash not initialized");
  EXPECT_EQ(raised_message<HashError>([&] { hash.finish(digest); }), "Hash not initialized");

  hash.start();
  hash.update(&byte, 1);
  hash.finish(digest);
  // finish ends the started state, so a second finish counts as not started.
  EXPECT_THROW(hash.finish(digest), HashError) << "finish ends the digest";
}

TEST(Sha1Hash, FinishLeavesNoState) {
  Sha1Hash hash;
  hash.start();
  hash.update_text("secret key text");
  uint8_t digest[20];
  hash.finish(digest);
  // Every field is zero after finish, so nothing of the hashed text stays in the object.
  EXPECT_FALSE(hash.initialized);
  EXPECT_EQ(hash.length_high, 0u);
  EXPECT_EQ(hash.length_low, 0u);
  EXPECT_EQ(hash.buffer_index, 0u);
  for (uint32_t word : hash.hash_state) EXPECT_EQ(word, 0u);
  for (uint8_t b : hash.block_buffer) EXPECT_EQ(b, 0);
}

TEST(Sha1Hash, ClassFactsAndSelfTest) {
  Sha1Hash hash;
  const Hash& as_hash = hash;
  // Id 2, name SHA1 and 160 digest bits are read through the Hash base interface.
  EXPECT_EQ(as_hash.get_algorithm_id(), 2);
  EXPECT_EQ(as_hash.get_algorithm_name(), "SHA1");
  EXPECT_EQ(as_hash.get_digest_bits(), 160);
  EXPECT_TRUE(hash.self_test());
}

}  // namespace
