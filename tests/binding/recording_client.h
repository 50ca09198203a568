// The tests' side of the recording engine: the same library the binding loads
// from the test program's folder, reached through its test-only exports.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "call_format.h"

namespace recording {

void reset();
std::vector<std::string> log();
// The log from line `from` on.
std::vector<std::string> log_since(size_t from);
void set_result_bits(const char* name, uint64_t bits);
void queue_result_bits(const char* name, uint64_t bits);
void set_mouse(float x, float y);
void set_texels(int32_t width, int32_t height, const std::vector<uint32_t>& texels);
void patch_block(uint32_t index, uint32_t value);
std::vector<uint8_t> last_data();

template <class T>
uint64_t bits_of(T value) {
  if constexpr (std::is_same_v<T, float>) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<uintptr_t>(value);
  } else {
    return static_cast<uint64_t>(static_cast<int64_t>(value));
  }
}

template <class T>
void set_result(const char* name, T value) {
  set_result_bits(name, bits_of(value));
}
template <class T>
void queue_result(const char* name, T value) {
  queue_result_bits(name, bits_of(value));
}

}  // namespace recording
