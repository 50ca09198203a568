#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks): the armour
// of layout files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Writes 4 * ceil(count / 3) characters; returns that number.
std::size_t base64_encode_block(const uint8_t* in, std::size_t count, char* out);
std::string base64_encode_text(std::span<const uint8_t> bytes);

// Decodes the whole groups of four characters; 1 to 3 characters after the last
// group are ignored. A character outside the alphabet, or "=" in the first or
// second place of a group, gives no result. out needs (len / 4) * 3 bytes.
std::optional<std::size_t> base64_decode_block(const char* in, std::size_t len, uint8_t* out);
// Empty when the text is not Base64.
std::vector<uint8_t> base64_decode_text(std::string_view text);
