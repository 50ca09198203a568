/*
 * Checks TeaCipher's keying, block transform and wiping through its public fields and its
 * BlockCipher interface. Each test builds its own cipher. It keys the cipher with set_key (a bit
 * count and an optional IV) or set_key_text (text hashed by a HashClass), then encrypts or
 * decrypts. expect_wiped defines the unkeyed state: flag false, zero key words, and IV and chain
 * register all 0xFF. That check is shared by a new object, a refused key size and an explicit
 * wipe. raised_message turns exceptions into text, so success and refusal are compared the same
 * way.
 */
#include "cipher/tea_cipher.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <new>

#include "cipher/sha1_hash.h"
#include "test_helpers.h"

namespace {

using Block = std::array<uint8_t, 8>;

// The value that both the IV and the chain register hold while the cipher is unkeyed.
const Block all_ff{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Bytes 0, 1, …, 16. A 132-bit key needs 16.5 bytes, so these 17 bytes cover every size in
// KeySizeRule, and a refusal there comes from the size rule rather than a short buffer.
std::vector<uint8_t> counting_key() {
  std::vector<uint8_t> key(17);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = uint8_t(i);
  return key;
}

void expect_wiped(const TeaCipher& cipher) {
  EXPECT_FALSE(cipher.initialized);
  EXPECT_EQ(cipher.key_words, (TeaKey{0, 0, 0, 0}));
  EXPECT_EQ(cipher.iv, all_ff);
  EXPECT_EQ(cipher.chain_register, all_ff);
}

TEST(TeaCipher, NewObjectIsUnkeyed) {
  TeaCipher cipher;
  const BlockCipher& as_block_cipher = cipher;
  EXPECT_EQ(as_block_cipher.get_algorithm_id(), 25);
  EXPECT_EQ(as_block_cipher.get_algorithm_name(), "Tea");
  EXPECT_EQ(as_block_cipher.get_max_key_bits(), 128);
  EXPECT_EQ(as_block_cipher.get_block_bits(), 64);
  EXPECT_EQ(cipher.CipherMode(), cmCBC);
  expect_wiped(cipher);
}

TEST(TeaCipher, KeySizeRule) {
  const std::vector<uint8_t> key = counting_key();
  // Of the shown sizes, 124 and 128 are accepted and 0, 127 and 132 are refused.
  struct Case {
    uint32_t bits;
    bool accepted;
  } cases[] = {{0, false}, {124, true}, {127, false}, {128, true}, {132, false}};
  for (const auto& c : cases) {
    // Keyed before, so a refused size shows that the old key is wiped too.
    TeaCipher cipher;
    cipher.set_key(key.data(), 128, nullptr);
    std::string message =
        raised_message<CipherError>([&] { cipher.set_key(key.data(), c.bits, nullptr); });
    if (c.accepted) {
      EXPECT_EQ(message, "(nothing raised)") << c.bits;
      EXPECT_TRUE(cipher.initialized) << c.bits;
    } else {
      EXPECT_EQ(message, "Invalid key size") << c.bits;
      expect_wiped(cipher);
    }
  }
}

TEST(TeaCipher, ScheduleReadsTheKeyBigEndian) {
  const std::vector<uint8_t> key = counting_key();
  TeaCipher cipher;
  cipher.set_key(key.data(), 128, nullptr);
  // Bytes are packed most significant first: bytes 00 01 02 03 become k0 = 0x00010203.
  EXPECT_EQ(cipher.key_words, (TeaKey{0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F}));
  // 124 bits take 15 whole bytes: the low byte of k3 stays 0.
  cipher.set_key(key.data(), 124, nullptr);
  EXPECT_EQ(cipher.key_words, (TeaKey{0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E00}));
}

TEST(TeaCipher, EncryptsTheKnownBlockAndBack) {
  // Expected block worked out from the cycle formula separately from this code.
  const std::vector<uint8_t> key = from_hex("01234567 89ABCDEF FEDCBA98 76543210");
  const std::vector<uint8_t> plain = from_hex("00112233 44556677");
  const std::vector<uint8_t> expected = from_hex("dd8face5 9b28c0f7");
  TeaCipher cipher;
  cipher.set_key(key.data(), 128, nullptr);

  Block out;
  cipher.encrypt_block(plain.data(), out.data());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), expected);
  // Input and output are the same buffer here, so decryption must work in place.
  cipher.decrypt_block(out.data(), out.data());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), plain);

  Block in_place;
  std::copy(plain.begin(), plain.end(), in_place.begin());
  // In-place encryption must give the same block as encrypting into a separate buffer.
  cipher.encrypt_block(in_place.data(), in_place.data());
  EXPECT_EQ(std::vector<uint8_t>(in_place.begin(), in_place.end()), expected);
}

TEST(TeaCipher, KeyTextGivesDigestKeyAndEncryptedZeroIv) {
  TeaCipher cipher;
  cipher.set_key_text("", hash_class_of<Sha1Hash>());
  // The first four words of SHA-1 of the empty message.
  EXPECT_EQ(cipher.key_words, (TeaKey{0xDA39A3EE, 0x5E6B4B0D, 0x3255BFEF, 0x95601890}));
  // The reference is made with the same keyed cipher after set_key_text. The comparisons that
  // follow therefore also require encrypt_block to leave iv and chain_register untouched.
  Block zero_encrypted{};
  cipher.encrypt_block(zero_encrypted.data(), zero_encrypted.data());
  EXPECT_EQ(cipher.iv, zero_encrypted);
  EXPECT_EQ(cipher.chain_register, zero_encrypted);

  // GBK key texts one byte apart give unrelated keys.
  TeaCipher first, second;
  first.set_key_text("\xC3\xDC\xC2\xEB", hash_class_of<Sha1Hash>());
  second.set_key_text("\xC3\xDC\xC2\xEC", hash_class_of<Sha1Hash>());
  for (int i = 0; i < 4; ++i) EXPECT_NE(first.key_words[i], second.key_words[i]);
}

TEST(TeaCipher, KeyTextFailureIsReportedAsDigestMemory) {
  // A hash class whose factory throws std::bad_alloc. set_key_text must report this as a
  // CipherError and leave the cipher unkeyed.
  const HashClass failing{160, []() -> std::unique_ptr<Hash> { throw std::bad_alloc(); }};
  TeaCipher cipher;
  EXPECT_EQ(raised_message<CipherError>([&] { cipher.set_key_text("key", failing); }),
            "Unable to allocate sufficient memory for hash digest");
  EXPECT_FALSE(cipher.initialized);
}

TEST(TeaCipher, GivenIvStartsTheChain) {
  const std::vector<uint8_t> key = counting_key();
  const Block given{1, 2, 3, 4, 5, 6, 7, 8};
  TeaCipher cipher;
  // The third argument supplies the IV, which is copied into both the IV and the chain register.
  cipher.set_key(key.data(), 128, given.data());
  EXPECT_EQ(cipher.iv, given);
  EXPECT_EQ(cipher.chain_register, given);
}

TEST(TeaCipher, WipedCipherRefusesWork) {
  TeaCipher cipher;
  cipher.set_key_text("qx_vault_mrk_zp", hash_class_of<Sha1Hash>());
  // The cipher is keyed first, so this checks that wipe clears a real key rather than an empty
  // one.
  cipher.wipe();
  expect_wiped(cipher);

  Block block{};
  const std::function<void()> operations[] = {
      [&] { cipher.encrypt_block(block.data(), block.data()); },
      [&] { cipher.decrypt_block(block.data(), block.data()); },
      [&] { cipher.reset_chain(); },
      [&] { cipher.encrypt_cfb8(block.data(), block.data(), 1); },
      [&] { cipher.decrypt_cfb8(block.data(), block.data(), 1); },
  };
  // Every one of the five operations, reset_chain included, must refuse with the same
  // BlockCipherError message.
  for (const auto& operation : operations)
    EXPECT_EQ(raised_message<BlockCipherError>(operation), "Cipher not initialized");
}

TEST(TeaCipher, SelfTestPasses) {
  TeaCipher cipher;
  // self_test must leave the cipher unkeyed afterwards.
  EXPECT_TRUE(cipher.self_test());
  EXPECT_FALSE(cipher.initialized);
}

}  // namespace
