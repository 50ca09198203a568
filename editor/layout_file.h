// A layout file's bytes and the plain layout text, through the layout cipher
// (its TEA algorithm) with the key text of the settings.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace layout {

// The file's bytes: the Base64 text of the encrypted plain text ("" for "").
std::string encrypt_layout_text(std::string_view plain_text, const platform::Text& key_text);

// The plain text of a file's bytes: the bytes up to the first zero byte are
// decrypted, and the result is cut at its own first zero byte. A file saved with
// another key text gives text of other content, never an error.
std::string decrypt_layout_file(const std::string& file_bytes, const platform::Text& key_text);

}  // namespace layout
