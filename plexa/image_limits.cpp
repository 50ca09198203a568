// Picture sizes from the headers, one reader for each kind the picture
// library decodes. The kind is found with the library's own tests, and the
// picture is then decoded as that kind, so the size checked is the size the
// decoder will use. A kind whose size cannot be read here is not decoded.
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "byte_order.h"
#include "media_limits.h"

namespace plexa {

namespace {

bool side_allowed(int64_t side) { return side <= kMaxImageSide && side >= -kMaxImageSide; }
bool sides_allowed(int64_t w, int64_t h) { return side_allowed(w) && side_allowed(h); }

// Every chunk from the header to the end of the image data lies within the
// bytes: libpng asked to skip or buffer a chunk that runs past the end repeats
// its read errors without end. It reads nothing after the image data, so what
// follows the last IDAT (IEND, text chunks, a cut-off tail) is not checked.
bool png_chunks_whole(const uint8_t* d, size_t n) {
  size_t at = 8;
  bool seen_image_data = false;
  while (at + 8 <= n) {
    const bool image_data = std::memcmp(d + at + 4, "IDAT", 4) == 0;
    if (!image_data && (seen_image_data || std::memcmp(d + at + 4, "IEND", 4) == 0)) return true;
    const uint32_t length = be32(d + at);
    if (at + 12 > n || length > 0x7FFFFFFF || length > n - at - 12) return false;
    seen_image_data |= image_data;
    at += 12 + size_t(length);
  }
  return at == n || seen_image_data;
}

bool png(const uint8_t* d, size_t n) {
  return n >= 33 && std::memcmp(d + 12, "IHDR", 4) == 0 &&
         sides_allowed(be32(d + 16), be32(d + 20)) && png_chunks_whole(d, n);
}

bool bmp_header_at(const uint8_t* d, size_t n, size_t at) {
  if (at + 12 > n) return false;
  if (le32(d + at) == 12) return sides_allowed(le16(d + at + 4), le16(d + at + 6));
  return at + 12 <= n && sides_allowed(int32_t(le32(d + at + 4)), int32_t(le32(d + at + 8)));
}

bool bmp(const uint8_t* d, size_t n) { return bmp_header_at(d, n, 14); }

// Every frame of the directory, as the decoder picks one of them.
bool ico(const uint8_t* d, size_t n) {
  const size_t count = n >= 6 ? le16(d + 4) : 0;
  if (count == 0 || 6 + count * 16 > n) return false;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = le32(d + 6 + i * 16 + 12);
    if (at + 24 <= n && std::memcmp(d + at, "\x89PNG", 4) == 0) {
      if (!png(d + at, n - at)) return false;
    } else if (!bmp_header_at(d, n, at)) {
      return false;
    }
  }
  return true;
}

// The logical screen and every image in the stream.
bool gif(const uint8_t* d, size_t n) {
  if (n < 13 || !sides_allowed(le16(d + 6), le16(d + 8))) return false;
  size_t at = 13 + ((d[10] & 0x80) ? 3u << ((d[10] & 7) + 1) : 0);
  auto skip_sub_blocks = [&] {
    while (at < n && d[at] != 0) at += d[at] + 1;
    ++at;
  };
  while (at < n) {
    if (d[at] == 0x21) {
      at += 2;
      skip_sub_blocks();
    } else if (d[at] == 0x2C && at + 10 <= n) {
      if (!sides_allowed(int64_t(le16(d + at + 1)) + le16(d + at + 5),
                         int64_t(le16(d + at + 3)) + le16(d + at + 7)))
        return false;
      const uint8_t packed = d[at + 9];
      at += 10 + ((packed & 0x80) ? 3u << ((packed & 7) + 1) : 0) + 1;
      skip_sub_blocks();
    } else {
      break;  // the trailer, or the end of what the decoder can read
    }
  }
  return true;
}

// The frame headers up to the first scan; a file whose segments do not chain
// up to one is not decoded.
bool jpeg(const uint8_t* d, size_t n) {
  bool sized = false;
  for (size_t at = 2; at + 4 <= n;) {
    if (d[at] != 0xFF) return false;
    const uint8_t marker = d[at + 1];
    at += 2;
    if (marker == 0xFF) {
      --at;  // fill byte
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    if (marker == 0xD9 || marker == 0xDA) break;
    const size_t length = be16(d + at);
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || at + 7 > n || !sides_allowed(be16(d + at + 5), be16(d + at + 3)))
        return false;
      sized = true;
    }
    at += length;
  }
  return sized;
}

bool pcx(const uint8_t* d, size_t n) {
  return n >= 12 && sides_allowed(int64_t(le16(d + 8)) - le16(d + 4) + 1,
                                  int64_t(le16(d + 10)) - le16(d + 6) + 1);
}

bool qoi(const uint8_t* d, size_t n) { return n >= 12 && sides_allowed(be32(d + 4), be32(d + 8)); }

// Decimal numbers after the magic, with '#' comments between them.
std::optional<int64_t> text_number(const uint8_t* d, size_t n, size_t& at) {
  while (at < n) {
    if (d[at] == '#') {
      while (at < n && d[at] != '\n' && d[at] != '\r') ++at;
    } else if (d[at] == ' ' || (d[at] >= '\t' && d[at] <= '\r')) {
      ++at;
    } else {
      break;
    }
  }
  int64_t value = 0;
  const size_t start = at;
  while (at < n && d[at] >= '0' && d[at] <= '9' && value <= kMaxImageSide)
    value = value * 10 + (d[at++] - '0');
  if (at == start) return std::nullopt;
  return value;
}

bool text_sides_after(const uint8_t* d, size_t n, size_t at) {
  const auto w = text_number(d, n, at);
  const auto h = w ? text_number(d, n, at) : std::nullopt;
  return w && h && sides_allowed(*w, *h);
}

bool pnm(const uint8_t* d, size_t n) { return text_sides_after(d, n, 2); }
bool xv(const uint8_t* d, size_t n) { return text_sides_after(d, n, 6); }

// "w h colours chars-per-pixel" in the first string; every colour has a line.
bool xpm(const uint8_t* d, size_t n) {
  const uint8_t* quote = static_cast<const uint8_t*>(std::memchr(d, '"', n));
  if (!quote) return false;
  size_t at = size_t(quote - d) + 1;
  const auto w = text_number(d, n, at);
  const auto h = w ? text_number(d, n, at) : std::nullopt;
  const auto colours = h ? text_number(d, n, at) : std::nullopt;
  return colours && sides_allowed(*w, *h) && size_t(*colours) <= n;
}

// IFF: the "BMHD" chunk of an ILBM or PBM form.
bool lbm(const uint8_t* d, size_t n) {
  for (size_t at = 12; at + 12 <= n;) {
    const uint64_t length = be32(d + at + 4);
    if (std::memcmp(d + at, "BMHD", 4) == 0)
      return sides_allowed(be16(d + at + 8), be16(d + at + 10));
    at += 8 + length + (length & 1);
  }
  return false;
}

// The first directory, the one the decoder reads.
bool tif(const uint8_t* d, size_t n) {
  if (n < 8) return false;
  const bool little = d[0] == 'I';
  auto u16 = [&](size_t at) { return little ? le16(d + at) : be16(d + at); };
  auto u32 = [&](size_t at) { return little ? le32(d + at) : be32(d + at); };
  const size_t ifd = u32(4);
  if (ifd + 2 > n) return false;
  const size_t count = u16(ifd);
  int64_t w = -1, h = -1;
  for (size_t i = 0; i < count && ifd + 2 + i * 12 + 12 <= n; ++i) {
    const size_t entry = ifd + 2 + i * 12;
    const unsigned tag = u16(entry), type = u16(entry + 2);
    const int64_t value = type == 3 ? u16(entry + 8) : type == 4 ? u32(entry + 8) : -1;
    if (tag == 256) w = value;
    if (tag == 257) h = value;
  }
  return w >= 0 && h >= 0 && sides_allowed(w, h);
}

// Only the extended header's canvas can pass the limit (plain frames hold 14 bits).
bool webp(const uint8_t* d, size_t n) {
  if (n >= 30 && std::memcmp(d + 12, "VP8X", 4) == 0)
    return sides_allowed(int64_t(le24(d + 24)) + 1, int64_t(le24(d + 27)) + 1);
  return true;
}

// SVG has no pixel header: it is drawn at the size its <svg> elements give
// (width and height, else the viewBox, else the extent of its shapes).
// Every element must give a size within the limit in units of a fixed size.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::optional<std::string_view> attribute(std::string_view element, std::string_view name) {
  for (size_t at = 0; (at = element.find(name, at)) != std::string_view::npos; at += name.size()) {
    if (at > 0 && !blank(element[at - 1])) continue;
    size_t p = at + name.size();
    while (p < element.size() && blank(element[p])) ++p;
    if (p >= element.size() || element[p] != '=') continue;
    ++p;
    while (p < element.size() && blank(element[p])) ++p;
    if (p >= element.size() || (element[p] != '"' && element[p] != '\'')) continue;
    const size_t end = element.find(element[p], p + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return element.substr(p + 1, end - p - 1);
  }
  return std::nullopt;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A number at the start of s; s then holds what follows it.
std::optional<double> number(std::string_view& s) {
  s = trimmed(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || !(value == value)) return std::nullopt;
  s.remove_prefix(size_t(end - s.data()));
  return value;
}

struct Length {
  double value;
  bool percent;
};

// In pixels at 96 per inch, or a percentage; none for units of the text size.
std::optional<Length> svg_length(std::string_view text) {
  const auto value = number(text);
  if (!value) return std::nullopt;
  const std::string_view unit = trimmed(text);
  if (unit == "%") return Length{*value, true};
  struct Unit {
    std::string_view name;
    double pixels;
  };
  for (const Unit& u : {Unit{"", 1}, Unit{"px", 1}, Unit{"pt", 96.0 / 72}, Unit{"pc", 16},
                        Unit{"mm", 96 / 25.4}, Unit{"cm", 96 / 2.54}, Unit{"in", 96}})
    if (unit == u.name) return Length{*value * u.pixels, false};
  return std::nullopt;
}

bool svg_element(std::string_view element) {
  double box[2] = {-1, -1};
  if (const auto view_box = attribute(element, "viewBox")) {
    std::string_view rest = *view_box;
    for (int i = 0; i < 4; ++i) {
      const auto v = number(rest);
      if (!v) return false;
      if (i >= 2) box[i - 2] = std::abs(*v);
      rest = trimmed(rest);
      if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
    }
  }
  const std::string_view names[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    double side = box[i];
    if (const auto text = attribute(element, names[i])) {
      const auto length = svg_length(*text);
      if (!length || (length->percent && box[i] < 0)) return false;
      side =
          std::max(side, std::abs(length->percent ? length->value / 100 * box[i] : length->value));
    }
    if (side < 0 || side > double(kMaxImageSide)) return false;
  }
  return true;
}

bool svg(const uint8_t* d, size_t n) {
  const std::string_view text(reinterpret_cast<const char*>(d), n);
  bool any = false;
  for (size_t at = 0; (at = text.find("<svg", at)) != std::string_view::npos; at += 4) {
    const char next = at + 4 < n ? text[at + 4] : '\0';
    if (!(blank(next) || next == '>' || next == '/')) continue;
    // The element runs to the first '>' outside a quoted value.
    size_t end = at + 4;
    char quote = 0;
    for (; end < n && (quote || text[end] != '>'); ++end) {
      if (quote && text[end] == quote)
        quote = 0;
      else if (!quote && (text[end] == '"' || text[end] == '\''))
        quote = text[end];
    }
    if (!svg_element(text.substr(at + 4, end - at - 4))) return false;
    any = true;
  }
  return any;
}

struct Kind {
  const char* name;
  int (*is)(SDL_RWops*);
  bool (*allowed)(const uint8_t*, size_t);
};

}  // namespace

bool tga_size_allowed(const uint8_t* d, size_t n) {
  return n >= 18 && sides_allowed(le16(d + 12), le16(d + 14));
}

const char* image_kind(SDL_RWops* rw, const uint8_t* data, size_t size) {
  static const Kind kinds[] = {
      {"PNG", IMG_isPNG, png},    {"JPG", IMG_isJPG, jpeg}, {"GIF", IMG_isGIF, gif},
      {"BMP", IMG_isBMP, bmp},    {"ICO", IMG_isICO, ico},  {"CUR", IMG_isCUR, ico},
      {"WEBP", IMG_isWEBP, webp}, {"TIF", IMG_isTIF, tif},  {"QOI", IMG_isQOI, qoi},
      {"PCX", IMG_isPCX, pcx},    {"LBM", IMG_isLBM, lbm},  {"PNM", IMG_isPNM, pnm},
      {"XPM", IMG_isXPM, xpm},    {"XV", IMG_isXV, xv},     {"SVG", IMG_isSVG, svg},
  };
  for (const Kind& kind : kinds)
    if (kind.is(rw)) return kind.allowed(data, size) ? kind.name : nullptr;
  return nullptr;
}

}  // namespace plexa
