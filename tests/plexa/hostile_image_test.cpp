// Pictures that once stalled the decoder for good or took two copies of their
// pixels: each is loaded by the probe in a process of its own, so its peak
// memory is its own. Usual pictures through each way of turning a decoded
// surface into ARGB keep their pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine_fixture.h"
#include "hostile_images.h"
#include "test_support.h"

using namespace plexa_test;
using test_support::ChildProcess;
using test_support::milliseconds;

namespace {

constexpr long kPictureMib = 1024;  // 16384 x 16384 ARGB, the largest picture
constexpr long kRoomMib = 200;      // beyond it: the program, libraries, the file's bytes

struct ProbeResult {
  bool ended = false;
  std::string outcome;
  int width = 0, height = 0;
  long ms = 0, peak_mib = 0;
  uint32_t first_pixel = 0;
};

// Long enough for a loaded machine: the guard against a load that never ends.
constexpr milliseconds kHangGuard{60000};

ProbeResult probe(const std::string& path, bool from_bytes) {
  std::vector<std::string> args;
  if (from_bytes) args.push_back("--bytes");
  args.push_back(path);
  auto child = ChildProcess::start(PLEXA_IMAGE_PROBE, args, {"PLEXA_OFFSCREEN=1"});
  ProbeResult result;
  if (!child) return result;
  const auto code = child->wait_exit(kHangGuard);
  if (!code || *code != 0) return result;
  for (const std::string& line : child->lines()) {
    char outcome[16];
    if (std::sscanf(line.c_str(), "%15s %d %d %ld %ld 0x%x", outcome, &result.width, &result.height,
                    &result.ms, &result.peak_mib, &result.first_pixel) == 6) {
      result.ended = true;
      result.outcome = outcome;
    }
  }
  return result;
}

TEST(HostileImages, PngChunksPastTheEndAreRefusedAtOnce) {
  for (const auto& [name, bytes] : hostile_images::chunks_past_end()) {
    const std::string path = temp_path("chunk.png");
    write_file(path, bytes);
    for (const bool from_bytes : {false, true}) {
      SCOPED_TRACE(name + (from_bytes ? " from bytes" : " by path"));
      const ProbeResult r = probe(path, from_bytes);
      ASSERT_TRUE(r.ended) << "the load did not end";
      EXPECT_EQ(r.outcome, "refused");
      EXPECT_LT(r.peak_mib, kRoomMib);
    }
  }
}

// Solid pictures of the largest size, a few kilobytes each: they load, at the
// cost of one copy of their pixels.
TEST(HostileImages, PicturesAtTheLimitTakeOneCopyOfTheirPixels) {
  for (const auto& [name, bytes] : hostile_images::at_the_limit()) {
    SCOPED_TRACE(name);
    const std::string path = temp_path("limit.img");
    write_file(path, bytes);
    const ProbeResult r = probe(path, false);
    ASSERT_TRUE(r.ended) << "the load did not end";
    EXPECT_EQ(r.outcome, "loaded");
    EXPECT_GE(r.width, 16000);
    EXPECT_GE(r.height, 16000);
    EXPECT_LT(r.peak_mib, kPictureMib + kRoomMib);
    std::printf("%s: %ld ms, %ld MiB at the peak\n", name.c_str(), r.ms, r.peak_mib);
  }
}

// Pixels for the usual pictures: x and y both tell, so rows out of place or
// channels swapped show.
uint8_t red(int x, int) { return uint8_t(x * 7); }
uint8_t green(int, int y) { return uint8_t(y * 3); }
uint8_t blue(int x, int y) { return uint8_t(x + y); }
uint32_t argb(int x, int y) {
  return 0xFF000000u | red(x, y) << 16 | green(x, y) << 8 | blue(x, y);
}

hostile_images::Bytes rgb_rows(int w, int h, bool alpha) {
  hostile_images::Bytes rows;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      rows.insert(rows.end(), {red(x, y), green(x, y), blue(x, y)});
      if (alpha) rows.push_back(uint8_t(x % 2 ? 0xFF : 0x80));
    }
  return rows;
}

std::vector<uint8_t> saved_bmp(SDL_Surface* s) {
  std::vector<uint8_t> out(size_t(s->w) * s->h * 4 + 2048);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
  SDL_SaveBMP_RW(s, rw, 0);
  out.resize(size_t(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  return out;
}

class UsualPictures : public OffscreenEngine {
 protected:
  void SetUp() override { start(16, 16); }

  TextureHandle load(const std::vector<uint8_t>& bytes) {
    return Texture_Load_c_e(e, bytes.data(), int32_t(bytes.size()), 0);
  }
};

std::vector<uint8_t> without_tail(std::vector<uint8_t> bytes, size_t cut) {
  bytes.resize(bytes.size() - cut);
  return bytes;
}

TEST_F(UsualPictures, LoadWithTheirPixelsWhateverTheDecodedFormat) {
  // Wide and tall enough for several strips of the conversion.
  constexpr int w = 300, h = 700;
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
      p[0] = blue(x, y), p[1] = green(x, y), p[2] = red(x, y);
    }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool half_alpha;  // odd columns opaque, even ones at 0x80
  };
  const Case cases[] = {
      {"RGBA PNG (32-bit, reordered in place)",
       hostile_images::png(w, h, 8, 6, rgb_rows(w, h, true)), true},
      {"RGB PNG (24-bit, in strips)", hostile_images::png(w, h, 8, 2, rgb_rows(w, h, false)),
       false},
      {"24-bit BMP", saved_bmp(rgb), false},
      // libpng reads nothing after the image data: a cut-off end still loads.
      {"RGB PNG whose IEND is cut off",
       without_tail(hostile_images::png(w, h, 8, 2, rgb_rows(w, h, false)), 4), false},
  };
  SDL_FreeSurface(rgb);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextureHandle t = load(c.bytes);
    ASSERT_NE(t, 0u);
    ASSERT_EQ(Texture_GetWidth_e(e, t), w);
    ASSERT_EQ(Texture_GetHeight_e(e, t), h);
    for (const auto& [x, y] :
         {std::pair{0, 0}, {1, 1}, {w - 1, 0}, {17, 64}, {299, 65}, {150, 699}, {3, 433}}) {
      const uint32_t alpha = c.half_alpha && x % 2 == 0 ? 0x80000000u : 0xFF000000u;
      EXPECT_EQ(hex(Texture_Get_ColorD(e, t, x, y)), hex((argb(x, y) & 0xFFFFFF) | alpha))
          << x << "," << y;
    }
  }
}

// Palettes and transparent colours: the conversion keeps SDL's meaning of a
// colour key (transparent) and of a palette's alpha.
TEST_F(UsualPictures, PalettedAndGreyPicturesKeepTheirColoursAndTransparency) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t at_0, at_1;  // the first two pixels
  };
  const hostile_images::Bytes indices = {0, 1, 1, 0};
  const Case cases[] = {
      {"8-bit grey PNG", hostile_images::png(2, 2, 8, 0, {0x00, 0x7F, 0x7F, 0xFF}), 0xFF000000,
       0xFF7F7F7F},
      {"paletted PNG with a transparent entry",
       hostile_images::png(2, 2, 8, 3, indices,
                           {{"PLTE", {0x10, 0x20, 0x30, 0xC0, 0xB0, 0xA0}}, {"tRNS", {0x00}}}),
       0x00102030, 0xFFC0B0A0},
      {"RLE TGA (32-bit)", hostile_images::tga_rle(2, 2, 0x80405060), 0x80405060, 0x80405060},
      {"deflate TIFF", hostile_images::tiff_deflate(64, 64, 0xFF405060), 0xFF405060, 0xFF405060},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextureHandle t = load(c.bytes);
    ASSERT_NE(t, 0u);
    // A transparent pixel's colour is SDL's affair: only its alpha counts.
    auto seen = [&](int x) {
      const uint32_t p = Texture_Get_ColorD(e, t, x, 0);
      return p >> 24 == 0 ? 0u : p;
    };
    EXPECT_EQ(hex(seen(0)), hex(c.at_0 >> 24 == 0 ? 0u : c.at_0));
    EXPECT_EQ(hex(seen(1)), hex(c.at_1));
  }
}

// True-colour TGAs are decoded by the engine itself: each reads as SDL_image
// reads it, including where SDL_image is lenient (alpha bytes the header
// disowns, a run-length picture cut off early).
TEST_F(UsualPictures, TrueColourTgasReadAsThePictureLibraryReadsThem) {
  auto tga = [](int w, int h, uint8_t type, uint8_t bits, uint8_t descriptor,
                hostile_images::Bytes data) {
    hostile_images::Bytes out = {3,          0, type, 0,          0,   0,          0,
                                 0,          0, 0,    0,          0,   uint8_t(w), 0,
                                 uint8_t(h), 0, bits, descriptor, 'i', 'd',        '!'};
    out.insert(out.end(), data.begin(), data.end());
    return out;
  };
  hostile_images::Bytes raw24, raw32;
  for (int i = 0; i < 3 * 5; ++i) {
    raw24.insert(raw24.end(), {uint8_t(i * 5), uint8_t(i * 7), uint8_t(i * 11)});
    raw32.insert(raw32.end(), {uint8_t(i * 5), uint8_t(i * 7), uint8_t(i * 11), uint8_t(i * 13)});
  }
  hostile_images::Bytes rle = {0x84, 1, 2, 3};  // a run of 5 fills the first row
  rle.insert(rle.end(), {0x06, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                         20,   21, 22, 23, 24, 25, 26, 27, 28, 29, 30});
  rle.insert(rle.end(), {0x81, 40, 41, 42, 0x00, 50, 51, 52});  // raw packets cross rows
  const struct {
    const char* what;
    hostile_images::Bytes bytes;
  } cases[] = {
      {"plain 24-bit from the bottom", tga(5, 3, 2, 24, 0x00, raw24)},
      {"plain 32-bit from the top, alpha disowned", tga(5, 3, 2, 32, 0x20, raw32)},
      {"plain 32-bit with 8 alpha bits", tga(5, 3, 2, 32, 0x08, raw32)},
      {"run-length 24-bit", tga(5, 3, 10, 24, 0x20, rle)},
      {"run-length 24-bit cut off in raw pixels",
       tga(5, 3, 10, 24, 0x20, {0x81, 1, 2, 3, 0x02, 4, 5, 6})},
      {"run-length 24-bit cut off at its first run", tga(5, 3, 10, 24, 0x20, {0x80})},
      {"run-length 32-bit cut off after a run",
       tga(5, 3, 10, 32, 0x28, {0x00, 1, 2, 3, 4, 0x82, 5, 6, 7, 8})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_RWops* rw = SDL_RWFromConstMem(c.bytes.data(), int(c.bytes.size()));
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, "TGA");
    ASSERT_TRUE(decoded) << IMG_GetError();
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    const TextureHandle t = load(c.bytes);
    ASSERT_NE(t, 0u);
    ASSERT_EQ(Texture_GetWidth_e(e, t), expected->w);
    ASSERT_EQ(Texture_GetHeight_e(e, t), expected->h);
    for (int y = 0; y < expected->h; ++y)
      for (int x = 0; x < expected->w; ++x)
        EXPECT_EQ(hex(Texture_Get_ColorD(e, t, x, y)),
                  hex(static_cast<uint32_t*>(expected->pixels)[y * expected->pitch / 4 + x]))
            << x << "," << y;
    SDL_FreeSurface(expected);
  }
}

}  // namespace

namespace {

// A picture far larger than the target, drawn unscaled, costs the part the
// target shows, not a second copy; its pixels land as a whole upload's would.
class LargePictureDrawing : public OffscreenEngine {
 protected:
  void SetUp() override { start(64, 48); }

  TextureHandle patterned(int w, int h) {
    const TextureHandle t = Texture_Create_e(e, w, h);
    auto* pixels = static_cast<uint32_t*>(System_Texture_Lock(e, t));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = argb(x, y);
    return t;
  }

  Picture drawn(TextureHandle t, float x, float y, uint32_t colour) {
    const SpriteHandle s = Spr_Interface_Get(t, 0, 0, float(Texture_GetWidth_e(e, t)),
                                             float(Texture_GetHeight_e(e, t)));
    Spr_SetColor_e(s, colour, -1);
    frame(0xFF000000, [&] { Spr_Render_e(s, x, y); });
    Spr_Del(s);
    return snapshot(e);
  }
};

long resident_mib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
  return -1;
}

TEST_F(LargePictureDrawing, AnUnscaledDrawUploadsThePartShownOnly) {
  // At the size from which parts are uploaded, and one row short of it.
  const TextureHandle large = patterned(4096, 4096);
  const TextureHandle whole = patterned(4096, 4095);
  struct Place {
    float x, y;
    uint32_t colour;
  };
  for (const Place& p : {Place{0, 0, 0xFFFFFFFF}, Place{-1000.5f, -2000.25f, 0xFFFFFFFF},
                         Place{-4070.75f, 30.5f, 0x80FF8040}, Place{20, -3, 0xFFFFFFFF}}) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    const long before = resident_mib();
    const Picture a = drawn(large, p.x, p.y, p.colour);
    EXPECT_LT(resident_mib() - before, 16) << "the whole picture was uploaded";
    const Picture b = drawn(whole, p.x, p.y, p.colour);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        ASSERT_EQ(hex(a.at(x, y)), hex(b.at(x, y))) << x << "," << y;
  }
}

}  // namespace
