#include "cipher/layout_cipher.h"

#include <memory>
#include <string_view>

#include "cipher/sha1_hash.h"
#include "cipher/tea_cipher.h"

namespace {

// The numbers 1 to 20 select a cipher; of them only TeaCipher is provided, and
// every other number gives no result like 0 does.
std::unique_ptr<BlockCipher> make_selected_cipher(int32_t algorithm) {
  if (algorithm == 加解密_TEA) return std::make_unique<TeaCipher>();
  return nullptr;
}

// The system's texts end at their first NUL.
std::string_view text_of(const std::string& text) { return std::string_view(text.c_str()); }

}  // namespace

std::string encodebin(const std::vector<uint8_t>& 欲进行加密的字节集, const std::string& 密码,
                      int32_t 算法) {
  if (欲进行加密的字节集.empty()) return {};
  std::unique_ptr<BlockCipher> cipher = make_selected_cipher(算法);
  if (!cipher) return {};
  cipher->set_key_text(text_of(密码), hash_class_of<Sha1Hash>());
  std::string text = cipher->encrypt_text(欲进行加密的字节集);
  cipher->wipe();
  return text;
}

std::vector<uint8_t> decodebin(const std::string& 欲进行解密的文本, const std::string& 密码,
                               int32_t 算法) {
  std::string_view text = text_of(欲进行解密的文本);
  if (text.empty()) return {};
  std::unique_ptr<BlockCipher> cipher = make_selected_cipher(算法);
  if (!cipher) return {};
  cipher->set_key_text(text_of(密码), hash_class_of<Sha1Hash>());
  std::vector<uint8_t> bytes = cipher->decrypt_text(text);
  cipher->wipe();
  return bytes;
}
