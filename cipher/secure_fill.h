#pragma once
// Filling key material that is about to die. A plain memset before a buffer's
// end of life is a dead store the optimiser may drop; the empty asm that takes
// the address and clobbers memory keeps it.

#include <cstddef>
#include <cstring>

inline void secure_fill(void* bytes, unsigned char value, std::size_t count) {
  std::memset(bytes, value, count);
  asm volatile("" : : "r"(bytes) : "memory");
}
