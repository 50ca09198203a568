#include "platform/internal/uri_list.h"

#include <algorithm>
#include <optional>

namespace platform::internal {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether text starts with the lower-case prefix, in either case.
bool starts_with_lower(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (size_t i = 0; i < lower_prefix.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower_prefix[i]) return false;
  }
  return true;
}

// The file name of a file URI, percent-decoded to its bytes; nullopt for any
// other URI. A '%' that starts no escape stands for itself, and so do '?' and
// '#': a sender that leaves them unescaped means them as part of the name. No
// name holds a NUL: one stands as FF, which is no UTF-8 byte and so names no
// file either, instead of cutting the name short.
std::optional<std::string> local_file(std::string_view uri) {
  if (!starts_with_lower(uri, "file:")) return std::nullopt;
  uri.remove_prefix(5);
  if (uri.starts_with("//")) {  // an authority: none, or this machine
    uri.remove_prefix(2);
    if (starts_with_lower(uri, "localhost/")) uri.remove_prefix(9);
    if (!uri.starts_with('/')) return std::nullopt;
  }
  if (!uri.starts_with('/')) return std::nullopt;
  std::string path;
  for (size_t i = 0; i < uri.size(); ++i) {
    const int high = uri[i] == '%' && i + 2 < uri.size() ? hex_digit(uri[i + 1]) : -1;
    const int low = high >= 0 ? hex_digit(uri[i + 2]) : -1;
    if (low >= 0) {
      const int byte = high << 4 | low;
      path += byte ? static_cast<char>(byte) : '\xFF';
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::vector<std::string> local_files_of_uri_list(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const size_t end = std::min(list.find('\n'), list.size());
    std::string_view line = list.substr(0, end);
    list.remove_prefix(std::min(end + 1, list.size()));
    // Lines end in CR LF, some senders' in LF only.
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::optional<std::string> path = local_file(line);
    if (!path) return {};
    paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace platform::internal
