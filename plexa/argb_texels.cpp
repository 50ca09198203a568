/*
 * Makes a decoder's surface ARGB8888 by the cheapest path that fits its format. A surface already
 * in ARGB8888 becomes the texels unchanged. A 32-bit surface with 8-bit channels, no colour key
 * and no run-length coding is rewritten in place and wrapped in a view. Any other surface goes
 * through SDL's conversion: whole for run-length coded ones, otherwise strip by strip into a
 * PixelBuffer. Each Texels keeps its pixel memory alive through the shared `storage` pointer, so
 * the view and the memory it shows are released together.
 */
#include "argb_texels.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plexa {

namespace {

// Deleter for the shared storage: the decoded surface is freed only when the last Texels viewing
// its pixels goes.
void free_surface(void* surface) { SDL_FreeSurface(static_cast<SDL_Surface*>(surface)); }

// 2 MiB. Buffers of at least this size are mapped, rounded up to a multiple of it.
constexpr size_t kHugePage = size_t(2) << 20;

// An ARGB surface over pixels that `storage` owns.
std::shared_ptr<Texels> view_texels(void* pixels, int w, int h, int pitch,
                                    std::shared_ptr<void> storage) {
  // The view takes the pixels as given and copies nothing, so `storage` must own them. When SDL
  // fails, `storage` is dropped on return and its memory freed.
  SDL_Surface* view =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
  if (!view) return nullptr;
  auto texels = std::make_shared<Texels>();
  texels->pixels = view;
  texels->storage = std::move(storage);
  return texels;
}

// True when pixels are 4 bytes, with no palette, 8-bit red, green and blue, and either no alpha or
// 8-bit alpha: the case reorder_in_place can handle.
bool byte_channels(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && !f->palette && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
         (f->Amask == 0 || f->Aloss == 0);
}

// Each pixel rewritten as ARGB where it lies; no alpha channel reads as
// opaque. The common orders' places are constants (fixed shifts for 256 M
// pixels at the limit); other places come as variables.
template <typename Places>
void reorder_rows(SDL_Surface* s, Places places) {
  const int w = s->w, h = s->h;
  // size_t so that y * pitch is computed without int overflow on large pictures.
  const size_t pitch = size_t(s->pitch);
  auto* pixels = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + y * pitch);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      // For RGBA8888 (shifts 24, 16, 8, 0): 0x11223344 gives r 0x11, g 0x22, b 0x33, a 0x44, and
      // is written back as 0x44112233.
      const uint32_t a = places.has_alpha() ? (p >> places.a() & 0xFF) << 24 : 0xFF000000u;
      row[x] = a | (p >> places.r() & 0xFF) << 16 | (p >> places.g() & 0xFF) << 8 |
               (p >> places.b() & 0xFF);
    }
  }
}

// The arguments are bit shifts of each channel, known at compile time so each shift is a constant.
template <uint32_t R, uint32_t G, uint32_t B, uint32_t A, bool HasAlpha>
struct Fixed {
  static constexpr uint32_t r() { return R; }
  static constexpr uint32_t g() { return G; }
  static constexpr uint32_t b() { return B; }
  static constexpr uint32_t a() { return A; }
  static constexpr bool has_alpha() { return HasAlpha; }
};

// Shifts read from the surface's format at run time, for any layout not listed in
// reorder_in_place.
struct Given {
  uint32_t rs, gs, bs, as;
  bool alpha;
  uint32_t r() const { return rs; }
  uint32_t g() const { return gs; }
  uint32_t b() const { return bs; }
  uint32_t a() const { return as; }
  bool has_alpha() const { return alpha; }
};

void reorder_in_place(SDL_Surface* s) {
  switch (s->format->format) {
    case SDL_PIXELFORMAT_ABGR8888:
      // The pairwise swap needs one unbroken run of w * h pixels, which holds only when rows have
      // no padding.
      if (s->pitch == s->w * 4)
        return swap_red_and_blue(static_cast<uint32_t*>(s->pixels), size_t(s->w) * s->h);
      return reorder_rows(s, Fixed<0, 8, 16, 24, true>());
    case SDL_PIXELFORMAT_RGBA8888:
      return reorder_rows(s, Fixed<24, 16, 8, 0, true>());
    case SDL_PIXELFORMAT_BGRA8888:
      return reorder_rows(s, Fixed<8, 16, 24, 0, true>());
    case SDL_PIXELFORMAT_XRGB8888:
      return reorder_rows(s, Fixed<16, 8, 0, 0, false>());
    case SDL_PIXELFORMAT_XBGR8888:
      return reorder_rows(s, Fixed<0, 8, 16, 0, false>());
    default: {
      const SDL_PixelFormat* f = s->format;
      // Unlisted layouts take their shifts from SDL; a zero alpha mask reads as opaque.
      return reorder_rows(s, Given{f->Rshift, f->Gshift, f->Bshift, f->Ashift, f->Amask != 0});
    }
  }
}

// The whole pages of [from, to): the kernel may take them back.
void release_pages(uint8_t* from, uint8_t* to) {
  // Looked up once on the first call.
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  // Start is rounded up and end rounded down, so only pages wholly inside the range go. With
  // 4096-byte pages, from 0x1010 and to 0x3020 give start 0x2000 and end 0x3000: one page.
  const uintptr_t start = (uintptr_t(from) + page - 1) & ~(page - 1);
  const uintptr_t end = uintptr_t(to) & ~(page - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

// Strips of about this many bytes of ARGB stay in the cache between the
// conversion and the copy.
constexpr size_t kStripBytes = 256 * 1024;

// SDL's own conversion, a strip at a time: a view of the strip's rows with
// the source's palette and colour key converts as the whole would.
std::shared_ptr<Texels> convert_in_strips(SDL_Surface* s) {
  const int w = s->w, h = s->h, pitch = w * 4;
  PixelBuffer argb_buffer(size_t(pitch) * h);
  auto* buffer = static_cast<uint8_t*>(argb_buffer.data());
  // Null when the buffer's allocation failed.
  if (!buffer) return nullptr;
  Uint32 key = 0;
  // SDL_GetColorKey returns 0 only when the surface has a key.
  const bool keyed = SDL_GetColorKey(s, &key) == 0;
  auto* source = static_cast<uint8_t*>(s->pixels);
  // For w = 1000, pitch is 4000 and a strip is 262144 / 4000 = 65 rows. A row wider than the strip
  // size still gets one row per strip.
  const int strip_rows = std::max(1, int(kStripBytes / size_t(pitch)));
  for (int y = 0; y < h; y += strip_rows) {
    const int rows = std::min(strip_rows, h - y);
    SDL_Surface* strip =
        SDL_CreateRGBSurfaceWithFormatFrom(source + size_t(y) * s->pitch, w, rows,
                                           s->format->BitsPerPixel, s->pitch, s->format->format);
    if (!strip) return nullptr;
    // Indexed pixels must map through the source's own colours.
    if (s->format->palette) SDL_SetSurfacePalette(strip, s->format->palette);
    if (keyed) SDL_SetColorKey(strip, SDL_TRUE, key);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(strip, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(strip);
    if (!argb) return nullptr;
    for (int r = 0; r < rows; ++r)
      std::memcpy(buffer + size_t(y + r) * pitch,
                  static_cast<uint8_t*>(argb->pixels) + size_t(r) * argb->pitch, size_t(pitch));
    SDL_FreeSurface(argb);
    // Every source row up to the end of this strip has been converted and is not read again.
    release_pages(source, source + size_t(y + rows) * s->pitch);
  }
  return texels_over(std::move(argb_buffer), w, h);
}

}  // namespace

void swap_red_and_blue(uint32_t* pixels, size_t count) {
  // Two pixels a step: the compiler does not vectorise the plain loop at -O2.
  size_t i = 0;
  // The 64-bit path runs only on 8-byte-aligned pixels; otherwise the scalar loop below does every
  // pixel.
  if (reinterpret_cast<uintptr_t>(pixels) % 8 == 0) {
    auto* pairs = reinterpret_cast<uint64_t*>(pixels);
    constexpr uint64_t kGreenAlpha = 0xFF00FF00FF00FF00u, kLow = 0x000000FF000000FFu;
    for (size_t k = 0; k < count / 2; ++k) {
      const uint64_t q = pairs[k];
      // In each 32-bit half, byte 0 and byte 2 trade places while alpha and green stay put:
      // 0x80112233 becomes 0x80332211.
      pairs[k] = (q & kGreenAlpha) | (q & kLow) << 16 | (q >> 16 & kLow);
    }
    // An odd count leaves its last pixel to the scalar loop.
    i = count / 2 * 2;
  }
  for (; i < count; ++i) {
    const uint32_t p = pixels[i];
    pixels[i] = (p & 0xFF00FF00u) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
  }
}

PixelBuffer::PixelBuffer(size_t bytes) {
  if (bytes < kHugePage) {
    // data_ stays null when malloc fails.
    data_ = std::shared_ptr<void>(std::malloc(bytes), std::free);
    return;
  }
  // Rounds up to whole huge pages: 5 MiB becomes 6 MiB.
  bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  // Advice only: its result is ignored, and the memory works the same without huge pages.
  madvise(p, bytes, MADV_HUGEPAGE);
  // munmap needs the rounded length, so the deleter captures it.
  data_ = std::shared_ptr<void>(p, [bytes](void* q) { munmap(q, bytes); });
}

std::shared_ptr<Texels> texels_over(PixelBuffer buffer, int w, int h) {
  void* pixels = buffer.data();
  if (!pixels) return nullptr;
  // Rows are packed (pitch w * 4). Moving the storage into the Texels ties the buffer's life to
  // it.
  return view_texels(pixels, w, h, w * 4, std::move(buffer.data_));
}

std::shared_ptr<Texels> argb_texels(SDL_Surface* decoded) {
  if (!decoded) return nullptr;
  if (decoded->format->format == SDL_PIXELFORMAT_ARGB8888) {
    auto texels = std::make_shared<Texels>();
    texels->pixels = decoded;
    return texels;
  }
  // A colour key and run-length coding are left to SDL's conversion below.
  if (byte_channels(decoded->format) && !SDL_HasColorKey(decoded) && !SDL_MUSTLOCK(decoded)) {
    reorder_in_place(decoded);
    return view_texels(decoded->pixels, decoded->w, decoded->h, decoded->pitch,
                       std::shared_ptr<void>(decoded, free_surface));
  }
  std::shared_ptr<Texels> texels;
  if (SDL_MUSTLOCK(decoded)) {  // run-length coded: SDL's plain conversion
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0)) {
      texels = std::make_shared<Texels>();
      texels->pixels = argb;
    }
  } else {
    texels = convert_in_strips(decoded);
  }
  // In the converting paths the decoder's surface is freed whether or not conversion succeeded.
  SDL_FreeSurface(decoded);
  return texels;
}

}  // namespace plexa
