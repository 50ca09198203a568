/*
 * Tests encodebin and decodebin, which turn a layout's bytes into the text of its file and back,
 * using a key text and an algorithm number. The text is Base64 of the same number of bytes as the
 * input. The same bytes and key give the same text, and a shared beginning of the bytes gives a
 * shared beginning of the text. A wrong key, bad algorithm, empty input or text that is not Base64
 * gives other bytes or an empty result, never an error.
 */
#include "cipher/layout_cipher.h"

#include <gtest/gtest.h>

#include "test_helpers.h"

namespace {

const std::string layout_key = "qx_vault_mrk_zp";

// An 800 x 600 canvas without background, a text item and an image item.
std::vector<uint8_t> example_layout() {
  return from_hex(
      "C042C04230C04230C042383030C042363030ED73"
      "C0424869C0423130C0423230C042313030C0423330ED73"
      "612E706E67C042C0422D35C04230C0423634C0423634ED73");
}

// The example's file text, worked out separately from this code.
const std::string example_file_text =
    "pXPLag+1cdmtUasJRj0Z0cYqiqFC2/1gF1kt8lJlq8qHFVQuXjBGNKKk6eJPvn47ZANvUcsqAckfYdWRzrPGjoEPsQ==";

TEST(LayoutCipher, ExampleLayoutGivesItsFileText) {
  const std::vector<uint8_t> layout = example_layout();
  // 67 bytes end with one leftover byte, so the 92 characters end with two "=".
  ASSERT_EQ(layout.size(), 67u);
  const std::string text = encodebin(layout, layout_key, 加解密_TEA);
  EXPECT_EQ(text.size(), 92u);
  EXPECT_EQ(text, example_file_text);
  EXPECT_EQ(decodebin(example_file_text, layout_key, 加解密_TEA), layout);
  // The key text ends at its first NUL.
  EXPECT_EQ(encodebin(layout, layout_key + std::string("\0tail", 5), 加解密_TEA),
            example_file_text);
}

TEST(LayoutCipher, RoundTripsEveryLengthUpTo300) {
  std::mt19937 random(7);
  // Lengths 1 to 3 use the fixed keys, the empty key among them; longer lengths use the digits of
  // a random number.
  const std::string fixed_keys[] = {"", "\xB2\xBC\xBE\xD6\xC3\xDC\xD4\xBF", layout_key};
  for (std::size_t length = 1; length <= 300; ++length) {
    std::string key =
        length <= std::size(fixed_keys) ? fixed_keys[length - 1] : std::to_string(random());
    const std::vector<uint8_t> plain = random_bytes(random, length);
    const std::string text = encodebin(plain, key, 加解密_TEA);
    ASSERT_EQ(text.size(), (length + 2) / 3 * 4) << length;
    // "=" appears exactly when the length is not a multiple of 3.
    EXPECT_EQ(text.back() == '=', length % 3 != 0) << length;
    EXPECT_EQ(decodebin(text, key, 加解密_TEA), plain) << length;
    EXPECT_EQ(encodebin(plain, key, 加解密_TEA), text) << "same bytes, same key, same text";
  }
}

TEST(LayoutCipher, RoundTripsALargeText) {
  std::mt19937 random(11);
  const std::vector<uint8_t> plain = random_bytes(random, 200001);
  EXPECT_EQ(decodebin(encodebin(plain, layout_key, 加解密_TEA), layout_key, 加解密_TEA), plain);
}

TEST(LayoutCipher, CommonBeginningGivesCommonFileTextBeginning) {
  std::vector<uint8_t> first = example_layout(), second = example_layout();
  second[30] ^= 1;
  const std::string first_text = encodebin(first, layout_key, 加解密_TEA);
  const std::string second_text = encodebin(second, layout_key, 加解密_TEA);
  // 30 equal bytes are 10 equal groups of 4 characters; the 31st byte differs.
  EXPECT_EQ(first_text.substr(0, 40), second_text.substr(0, 40));
  // The 31st byte opens the eleventh group, and the group's first two characters both depend on
  // it.
  EXPECT_NE(first_text.substr(40, 2), second_text.substr(40, 2));
}

// Decoding with a key one letter off still succeeds: no check spots the wrong key, and only the
// bytes differ.
TEST(LayoutCipher, WrongKeyGivesOtherBytesOfTheSameLength) {
  const std::vector<uint8_t> opened = decodebin(example_file_text, "qx_vault_mrk_zq", 加解密_TEA);
  ASSERT_EQ(opened.size(), 67u);
  EXPECT_NE(opened, example_layout());
}

TEST(LayoutCipher, IgnoresCharactersAfterTheLastGroup) {
  for (const char* tail : {"Q", "QQ", "Q=Q"})
    EXPECT_EQ(decodebin(example_file_text + tail, layout_key, 加解密_TEA), example_layout())
        << tail;
}

// Each algorithm number tried other than 加解密_TEA gives empty output both ways. So do empty input,
// text shorter than one group, and text with a character outside the alphabet in any group, a line
// break included.
TEST(LayoutCipher, GivesNoResult) {
  const std::vector<uint8_t> layout = example_layout();
  EXPECT_TRUE(encodebin({}, layout_key, 加解密_TEA).empty());
  EXPECT_TRUE(decodebin("", layout_key, 加解密_TEA).empty());
  for (int32_t algorithm : {0, 21, -1, 1, 17, 19, 20}) {
    EXPECT_TRUE(encodebin(layout, layout_key, algorithm).empty()) << algorithm;
    EXPECT_TRUE(decodebin(example_file_text, layout_key, algorithm).empty()) << algorithm;
  }
  // Shorter than one group, or not Base64 (a damaged file, or another file
  // opened as a layout).
  for (std::string text :
       {"pXP", "pXPL!g+1", "pXPL ag+1", "=XPLag+1", "pXPLag+1\r\ncdmt", "\x89PNG\r\n\x1a\n"})
    EXPECT_TRUE(decodebin(text, layout_key, 加解密_TEA).empty()) << text;
}

}  // namespace
