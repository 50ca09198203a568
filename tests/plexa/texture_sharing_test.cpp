// Loads of one unchanged file share its decoded pixels: each gets a handle
// of its own, a write to one (through any writer) leaves the others as they
// were, a rewritten file decodes afresh, and freeing one keeps the others.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine_fixture.h"

using namespace plexa_test;

namespace {

constexpr int kSide = 2048;  // 16 MiB of ARGB: plain to see in resident memory
constexpr long kPixelsKib = long(kSide) * kSide * 4 / 1024;

long resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

uint32_t pattern(int x, int y) {
  return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40;
}
uint32_t other_pattern(int x, int y) { return pattern(y, x) ^ 0x00FFFFFFu; }
uint32_t third_pattern(int x, int y) { return pattern(x, y) ^ 0x00808080u; }

class TextureSharing : public OffscreenEngine {
 protected:
  void SetUp() override {
    start(64, 64);
    path_ = temp_path("shared.png");
    write_file(path_, png_bytes(kSide, kSide, pattern));
  }

  // Loads the file; `grew_kib` is how much resident memory the load added.
  TextureHandle load(long& grew_kib) {
    const long before = resident_kib();
    const TextureHandle t = Texture_Load_e(e, path_.c_str(), 0);
    grew_kib = resident_kib() - before;
    return t;
  }

  void expect_pixels(TextureHandle t, uint32_t (*pixel)(int, int)) {
    for (const auto& [x, y] : {std::pair{0, 0}, {5, 9}, {kSide - 1, kSide - 1}, {300, 1700}})
      EXPECT_EQ(hex(Texture_Get_ColorD(e, t, x, y)), hex(pixel(x, y))) << x << "," << y;
  }

  // Two loads, the second sharing the first one's pixels.
  void load_two(TextureHandle& a, TextureHandle& b) {
    long second = 0;
    a = Texture_Load_e(e, path_.c_str(), 0);
    ASSERT_NE(a, 0u);
    b = load(second);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_LT(second, kPixelsKib / 4) << "the second load decoded the file again";
  }

  std::string path_;
};

TEST_F(TextureSharing, TwoLoadsOfOneFileTakeTheMemoryOfOne) {
  long first = 0, second = 0;
  const TextureHandle a = load(first);
  const TextureHandle b = load(second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_GT(first, kPixelsKib / 2);
  EXPECT_LT(second, kPixelsKib / 4);
  expect_pixels(a, pattern);
  expect_pixels(b, pattern);
  // Drawn, they share one upload too.
  const SpriteHandle sa = Spr_Interface_Get(a, 0, 0, 64, 64),
                     sb = Spr_Interface_Get(b, 0, 0, 64, 64);
  long before = resident_kib();
  frame(0xFF000000, [&] { Spr_Render_e(sa, 0, 0); });
  EXPECT_GT(resident_kib() - before, kPixelsKib / 2);
  before = resident_kib();
  frame(0xFF000000, [&] {
    Spr_Render_e(sa, 0, 0);
    Spr_Render_e(sb, 0, 0);
  });
  EXPECT_LT(resident_kib() - before, kPixelsKib / 4);
  Spr_Del(sa);
  Spr_Del(sb);
}

// Each way of writing a texture's pixels: the others keep theirs, and a later
// load of the file gets the file's pixels, not the written ones.
TEST_F(TextureSharing, WritingOneLeavesTheOthersAndTheFileAsTheyWere) {
  struct Writer {
    const char* what;
    void (*write)(EngineHandle, TextureHandle);
  };
  const Writer writers[] = {
      {"System_Texture_Lock",
       [](EngineHandle e, TextureHandle t) {
         static_cast<uint32_t*>(System_Texture_Lock(e, t))[0] = 0xFF123456;
       }},
      {"Spr_Set_ColorD",
       [](EngineHandle, TextureHandle t) {
         const SpriteHandle s = Spr_Interface_Get(t, 0, 0, 4, 4);
         Spr_Set_ColorD(s, 0, 0, 0xFF123456);
         Spr_Del(s);
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    TextureHandle a = 0, b = 0;
    load_two(a, b);
    w.write(e, a);
    EXPECT_EQ(hex(Texture_Get_ColorD(e, a, 0, 0)), hex(0xFF123456));
    expect_pixels(b, pattern);
    const TextureHandle c = Texture_Load_e(e, path_.c_str(), 0);
    expect_pixels(c, pattern);
    Texture_Free_e(e, a);
    Texture_Free_e(e, b);
    Texture_Free_e(e, c);
  }
}

TEST_F(TextureSharing, ARewrittenFileLoadsItsNewPixels) {
  TextureHandle a = 0, b = 0;
  load_two(a, b);
  // Rewritten in place: the same size, a later time.
  write_file(path_, png_bytes(kSide, kSide, other_pattern));
  struct stat info;
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  const timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + 10, info.st_mtim.tv_nsec}};
  ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  const TextureHandle c = Texture_Load_e(e, path_.c_str(), 0);
  expect_pixels(c, other_pattern);
  expect_pixels(b, pattern);
  // Replaced by another file (another inode) of the same size and time.
  const std::string other = path_ + ".new";
  write_file(other, png_bytes(kSide, kSide, third_pattern));
  ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
  ASSERT_EQ(std::rename(other.c_str(), path_.c_str()), 0);
  const TextureHandle d = Texture_Load_e(e, path_.c_str(), 0);
  expect_pixels(d, third_pattern);
  expect_pixels(c, other_pattern);
  expect_pixels(a, pattern);
}

// An uncompressed 2 x 2 TGA: its size is the same whatever its pixels.
std::vector<uint8_t> tga_2x2(uint32_t argb) {
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28};
  for (int i = 0; i < 4; ++i)
    out.insert(out.end(),
               {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)});
  return out;
}

// Rewritten in place with other pixels of the same size, and the old
// modification time put back (as `cp --preserve=timestamps` does).
TEST_F(TextureSharing, ARewriteThatKeepsTheSizeAndTimeStillLoadsItsNewPixels) {
  const std::string path = temp_path("same_size.tga");
  write_file(path, tga_2x2(0xFF102030));
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  const TextureHandle a = Texture_Load_e(e, path.c_str(), 0);
  ASSERT_NE(a, 0u);
  write_file(path, tga_2x2(0xFF405060));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  const TextureHandle b = Texture_Load_e(e, path.c_str(), 0);
  EXPECT_EQ(hex(Texture_Get_ColorD(e, b, 1, 1)), hex(0xFF405060));
  EXPECT_EQ(hex(Texture_Get_ColorD(e, a, 1, 1)), hex(0xFF102030));
}

TEST_F(TextureSharing, FreeingOneKeepsTheOtherDrawable) {
  TextureHandle a = 0, b = 0;
  load_two(a, b);
  Texture_Free_e(e, a);
  EXPECT_EQ(Texture_GetWidth_e(e, a), 0);
  expect_pixels(b, pattern);
  const SpriteHandle s = Spr_Interface_Get(b, 0, 0, 64, 64);
  frame(0xFF000000, [&] { Spr_Render_e(s, 0, 0); });
  const Picture shot = snapshot(e);
  EXPECT_TRUE(near_colour(shot.at(10, 20), pattern(10, 20) & 0xFFFFFF, 2)) << hex(shot.at(10, 20));
  Spr_Del(s);
}

}  // namespace
