#pragma once
// Byte, hex and exception helpers shared by the cipher tests.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

inline std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

inline std::vector<uint8_t> random_bytes(std::mt19937& random, std::size_t count) {
  std::vector<uint8_t> bytes(count);
  for (auto& b : bytes) b = uint8_t(random());
  return bytes;
}

// Hex digits, blanks between bytes allowed.
inline std::vector<uint8_t> from_hex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  std::string digits;
  for (char c : hex) {
    if (c == ' ') continue;
    digits += c;
    if (digits.size() == 2) {
      bytes.push_back(uint8_t(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

inline std::string to_hex(const uint8_t* bytes, std::size_t count) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < count; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

// The message of the E that f raises; "(nothing raised)" when it raises none.
template <class E, class F>
std::string raised_message(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(nothing raised)";
}
