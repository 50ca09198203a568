// Byte-wise CFB over a 64-bit block: each byte is XORed with the first byte of
// the encrypted register, and the cipher-text byte is shifted into the register.

#include <algorithm>
#include <cstring>

#include "cipher/block_cipher64.h"
#include "cipher/byte_order.h"

uint64_t BlockCipher64::encrypt_block64(uint64_t block) {
  uint8_t bytes[8];
  store_be64(bytes, block);
  encrypt_block(bytes, bytes);
  return load_be64(bytes);
}

void BlockCipher64::block64_encrypt_cfb8(const uint8_t* in, uint8_t* out, std::size_t count) {
  require_keyed();
  // Byte 0 of the register is its most significant byte: shifting left by
  // 8 bits drops it and makes room for the cipher-text byte at the end.
  uint64_t reg = load_be64(chain_register.data());
  for (std::size_t i = 0; i < count; ++i) {
    uint8_t c = in[i] ^ uint8_t(encrypt_block64(reg) >> 56);
    out[i] = c;
    reg = reg << 8 | c;
  }
  store_be64(chain_register.data(), reg);
}

void BlockCipher64::cfb8_keystream(const uint8_t* registers, uint8_t* keystream,
                                   std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    keystream[i] = uint8_t(encrypt_block64(load_be64(registers + i)) >> 56);
}

void BlockCipher64::block64_decrypt_cfb8(const uint8_t* in, uint8_t* out, std::size_t count) {
  require_keyed();
  // The register before each byte is the 8 cipher-text bytes in front of it,
  // so a whole chunk's keystream is known from the cipher text alone. The
  // chunk is copied behind the register first: in place, out overwrites the
  // cipher text that later registers are made of.
  constexpr std::size_t chunk_size = 1024;
  uint8_t registers[8 + chunk_size];
  uint8_t keystream[chunk_size];
  std::memcpy(registers, chain_register.data(), 8);
  for (std::size_t done = 0; done < count;) {
    std::size_t n = std::min(chunk_size, count - done);
    std::memcpy(registers + 8, in + done, n);
    cfb8_keystream(registers, keystream, n);
    for (std::size_t i = 0; i < n; ++i) out[done + i] = registers[8 + i] ^ keystream[i];
    std::memmove(registers, registers + n, 8);
    done += n;
  }
  std::memcpy(chain_register.data(), registers, 8);
}
