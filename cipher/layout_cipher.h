#pragma once
// The layout file's stored text: CFB-8 over the selected block cipher, keyed
// from a key text, then Base64.

#include <cstdint>
#include <string>
#include <vector>

// The algorithm number of TeaCipher, the only one layout files use.
constexpr int32_t 加解密_TEA = 18;

// Empty when there is nothing to encrypt or the algorithm is not provided.
std::string encodebin(const std::vector<uint8_t>& 欲进行加密的字节集, const std::string& 密码,
                      int32_t 算法);
// Empty for an empty text, an algorithm not provided, or a text that is not
// Base64 or holds less than one group.
std::vector<uint8_t> decodebin(const std::string& 欲进行解密的文本, const std::string& 密码,
                               int32_t 算法);
