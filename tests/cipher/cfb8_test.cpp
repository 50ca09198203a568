/*
 * Tests TeaCipher's 8-bit CFB mode with a key made from a text through Sha1Hash. Each byte is
 * XORed with the first byte of the encrypted register, and then the ciphertext byte is shifted in.
 * The register carries over from call to call until reset_chain puts it back at the IV. The tests
 * check this rule by hand, in-place decryption against separate buffers, split calls against whole
 * ones, and the many-window keystream against the one-block base version.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "cipher/sha1_hash.h"
#include "cipher/tea_cipher.h"
#include "test_helpers.h"

namespace {

class Cfb8 : public ::testing::Test {
 protected:
  void SetUp() override { cipher.set_key_text("qx_vault_mrk_zp", hash_class_of<Sha1Hash>()); }

  // Back at the IV, where every new text starts.
  void fresh_chain() { cipher.reset_chain(); }

  TeaCipher cipher;
  std::mt19937 random{5};
};

TEST_F(Cfb8, EachByteUsesTheFirstByteOfTheShiftedRegister) {
  const std::vector<uint8_t> plain = {0x41, 0x42, 0x43};
  std::vector<uint8_t> encrypted(plain.size());
  // The hand-worked register starts at the IV, where the chain is expected to stand after SetUp.
  std::array<uint8_t, 8> reg = cipher.iv;
  cipher.encrypt_cfb8(plain.data(), encrypted.data(), plain.size());

  for (std::size_t i = 0; i < plain.size(); ++i) {
    std::array<uint8_t, 8> block;
    cipher.encrypt_block(reg.data(), block.data());
    EXPECT_EQ(encrypted[i], plain[i] ^ block[0]) << i;
    // Shift the register one byte left and put the ciphertext byte last, the step the cipher must
    // take after each byte.
    std::rotate(reg.begin(), reg.begin() + 1, reg.end());
    reg[7] = encrypted[i];
  }
  EXPECT_EQ(cipher.chain_register, reg);
}

TEST_F(Cfb8, DecryptsInPlaceLikeIntoSeparateBuffers) {
  // Long enough to cross the decryption's internal chunks.
  const std::vector<uint8_t> plain = random_bytes(random, 5000);
  std::vector<uint8_t> encrypted(plain.size());
  cipher.encrypt_cfb8(plain.data(), encrypted.data(), plain.size());

  std::vector<uint8_t> separate(plain.size());
  fresh_chain();
  cipher.decrypt_cfb8(encrypted.data(), separate.data(), encrypted.size());
  std::array<uint8_t, 8> register_after_separate = cipher.chain_register;

  std::vector<uint8_t> in_place = encrypted;
  fresh_chain();
  cipher.decrypt_cfb8(in_place.data(), in_place.data(), in_place.size());

  EXPECT_EQ(separate, plain);
  EXPECT_EQ(in_place, plain);
  // Both decryptions must also leave the register in the same state, holding the last eight
  // ciphertext bytes.
  EXPECT_EQ(cipher.chain_register, register_after_separate);
}

TEST_F(Cfb8, RegisterRunsOnFromCallToCall) {
  const std::vector<uint8_t> plain = random_bytes(random, 2500);
  std::vector<uint8_t> whole(plain.size());
  cipher.encrypt_cfb8(plain.data(), whole.data(), plain.size());

  std::vector<uint8_t> pieces(plain.size());
  fresh_chain();
  // The cuts give pieces of 1, 7, 1, 1024 and 1467 bytes, so the register has to carry over across
  // calls both shorter and longer than a block.
  const std::size_t cuts[] = {0, 1, 8, 9, 1033, 2500};
  for (std::size_t i = 0; i + 1 < std::size(cuts); ++i)
    cipher.encrypt_cfb8(&plain[cuts[i]], &pieces[cuts[i]], cuts[i + 1] - cuts[i]);
  EXPECT_EQ(pieces, whole);

  std::vector<uint8_t> decrypted(plain.size());
  fresh_chain();
  for (std::size_t i = 0; i + 1 < std::size(cuts); ++i)
    cipher.decrypt_cfb8(&whole[cuts[i]], &decrypted[cuts[i]], cuts[i + 1] - cuts[i]);
  EXPECT_EQ(decrypted, plain);
}

TEST_F(Cfb8, ManyWindowKeystreamMatchesOneBlockAtATime) {
  // Every count through a few vector widths, registers sized exactly, so a
  // lane taking the wrong window or a tail read past the end shows.
  for (std::size_t count = 0; count <= 80; ++count) {
    // count + 7 bytes hold count overlapping 8-byte registers, one starting at each byte, with
    // nothing to spare past the last.
    std::vector<uint8_t> registers = random_bytes(random, count + 7);
    std::vector<uint8_t> fast(count), reference(count);
    cipher.cfb8_keystream(registers.data(), fast.data(), count);
    // The qualified call reaches the base class version, used as the reference.
    cipher.BlockCipher64::cfb8_keystream(registers.data(), reference.data(), count);
    EXPECT_EQ(fast, reference) << count;
  }
}

}  // namespace
