// INI reading as the programs use it: [section] key=value, first match wins,
// names compared without regard to ASCII case, blanks around names and values ignored.
#include <string_view>

#include "platform/files.h"

namespace platform {
namespace {

constexpr size_t kMaxValueBytes = 10239;

bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra;
    if (c < 0x80)
      extra = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      extra = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      extra = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      extra = 3;
    else
      return false;
    if (i + extra >= s.size() && extra > 0) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// The first c outside a double-byte character (a GBK trail byte can be ']').
size_t gbk_find(std::string_view s, char c) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
    if (static_cast<unsigned char>(s[i]) >= 0x81) ++i;
  }
  return std::string_view::npos;
}

std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// GBK names; only ASCII letters fold, so double-byte characters compare exactly.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 0x80 || y >= 0x80) {
      if (x != y) return false;
      if (x >= 0x81 && i + 1 < a.size()) {  // trail byte of a double-byte character
        ++i;
        if (a[i] != b[i]) return false;
      }
      continue;
    }
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// At most max bytes, never ending inside a double-byte character.
std::string_view limit_gbk(std::string_view s, size_t max) {
  if (s.size() <= max) return s;
  size_t i = 0;
  while (i < max) {
    size_t step = static_cast<unsigned char>(s[i]) >= 0x81 ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return s.substr(0, i);
}

}  // namespace

Text read_ini(const Text& file, const Text& section, const Text& key) {
  std::string bytes = read_file(file);
  std::string_view content(bytes);
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  std::string gbk = valid_utf8(content) ? gbk_from_utf8(content) : std::string(content);
  std::string_view rest(gbk);

  bool in_section = false;
  bool seen_section = false;
  while (!rest.empty()) {
    size_t eol = rest.find('\n');
    std::string_view line = trim(rest.substr(0, eol));
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = gbk_find(line, ']');
      std::string_view name =
          trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      if (seen_section && in_section) break;  // only the first section of that name counts
      in_section = same_name(name, section);
      seen_section = seen_section || in_section;
      continue;
    }
    if (!in_section) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (!same_name(trim(line.substr(0, eq)), key)) continue;
    std::string_view value = trim(line.substr(eq + 1));
    if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                              (value.front() == '\'' && value.back() == '\'')))
      value = value.substr(1, value.size() - 2);
    return Text(limit_gbk(value, kMaxValueBytes));
  }
  return "";
}

}  // namespace platform
