/*
 * Feeds a text's bytes to the hash's virtual update.
 */
#include "cipher/hash.h"

void Hash::hash_update_text(std::string_view text) {
  update(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
