// Any file the user opens as a layout reaches decodebin: arbitrary text must
// give bytes or nothing, never a crash or a read outside the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cipher/layout_cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<uint8_t> bytes = decodebin(text, "qx_vault_mrk_zp", 加解密_TEA);
  // Three bytes at most for every whole group of four characters.
  if (bytes.size() > size / 4 * 3) std::abort();
  // What decodes must encode to a text that decodes to the same bytes.
  if (!bytes.empty() && decodebin(encodebin(bytes, "qx_vault_mrk_zp", 加解密_TEA),
                                  "qx_vault_mrk_zp", 加解密_TEA) != bytes)
    std::abort();
  return 0;
}
