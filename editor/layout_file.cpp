/*
 * Converts between plain layout text and a layout file's stored Base64 text, using encodebin and
 * decodebin with the TEA algorithm number.
 */
#include "editor/layout_file.h"

#include <cstdint>
#include <vector>

#include "cipher/layout_cipher.h"
#include "editor/layout_text.h"

namespace layout {

std::string encrypt_layout_text(std::string_view plain_text, const platform::Text& key_text) {
  std::vector<uint8_t> bytes(plain_text.begin(), plain_text.end());
  return encodebin(bytes, key_text, 加解密_TEA);
}

std::string decrypt_layout_file(const std::string& file_bytes, const platform::Text& key_text) {
  // A file holds no zero byte, so it is seldom copied.
  const std::string_view file_text = text_before_zero(file_bytes);
  // Only bytes before the first zero are decoded. A file with a zero at byte 30 passes a copy of
  // those 30 bytes; one without a zero passes file_bytes itself.
  std::vector<uint8_t> plain = file_text.size() == file_bytes.size()
                                   ? decodebin(file_bytes, key_text, 加解密_TEA)
                                   : decodebin(std::string(file_text), key_text, 加解密_TEA);
  std::string_view plain_view(reinterpret_cast<const char*>(plain.data()), plain.size());
  return std::string(text_before_zero(plain_view));
}

}  // namespace layout
