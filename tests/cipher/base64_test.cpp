/*
 * Tests the Base64 encoder and decoder against the RFC 4648 vectors, every byte value and each
 * padding length. They also fix how decoding treats leftovers: characters after the last whole
 * group of four are ignored, and "=" ends only its own group. Any other character outside the
 * alphabet makes base64_decode_block return no value and base64_decode_text return an empty
 * result.
 */
#include "cipher/base64.h"

#include <gtest/gtest.h>

#include "test_helpers.h"

namespace {

TEST(Base64, MatchesRfc4648Vectors) {
  struct Case {
    std::string_view bytes, text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode_text(bytes_of(c.bytes)), c.text);
    EXPECT_EQ(base64_decode_text(c.text), bytes_of(c.bytes)) << c.text;
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  for (std::size_t extra = 0; extra < 3; ++extra) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256 + int(extra); ++i) bytes.push_back(uint8_t(255 - i));
    std::string text = base64_encode_text(bytes);
    // Four characters per started group of three bytes: 256 bytes give 86 groups, 344 characters.
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    EXPECT_EQ(base64_decode_text(text), bytes);
  }
}

TEST(Base64, IgnoresCharactersAfterTheLastWholeGroup) {
  for (std::string_view tail : {"Y", "Ym", "Ym9", "!", "=\n"})
    EXPECT_EQ(base64_decode_text(std::string("Zm9v") + std::string(tail)), bytes_of("foo")) << tail;
  EXPECT_TRUE(base64_decode_text("Zm9").empty());
}

TEST(Base64, PaddingEndsOnlyItsOwnGroup) {
  EXPECT_EQ(base64_decode_text("Zg==Zm8=Zm9v"), bytes_of("ffofoo"));
  // "=" in the third place gives one byte, whatever stands in the fourth.
  EXPECT_EQ(base64_decode_text("Zg=A"), bytes_of("f"));
}

TEST(Base64, RejectsTextOutsideTheAlphabet) {
  // "=" in the first or second place of a group is rejected as well, and so is a stray "-" in the
  // eighth group of a long text.
  for (std::string_view text : {"Zm9v!m9v", "Zm9\n", "Zm 9", "Zg=\x80", "=m9v", "Z=9v",
                                "====", "Zm9vZm9vZm9vZm9vZm9vZ-9v"}) {
    std::vector<uint8_t> out(text.size());
    EXPECT_FALSE(base64_decode_block(text.data(), text.size(), out.data()).has_value()) << text;
    EXPECT_TRUE(base64_decode_text(text).empty()) << text;
  }
}

}  // namespace
