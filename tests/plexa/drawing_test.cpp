// What the engine draws, read back through snapshots of an offscreen surface.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "engine_fixture.h"

using namespace plexa_test;

namespace {

// Clear colour of every frame; pixels that should be untouched are compared to it exactly.
constexpr uint32_t kGrey = 0xFF808080;

class Drawing : public OffscreenEngine {
 protected:
  void SetUp() override { start(64, 64); }

  // Loads a w x h PNG of one ARGB colour through the in-memory loader; 0 when the load fails.
  TextureHandle texture(int w, int h, uint32_t argb) {
    auto png = png_bytes(w, h, argb);
    return Texture_Load_c_e(e, png.data(), int32_t(png.size()), 0);
  }
};

// A blend mode number and the colour expected inside the sprite drawn with it.
struct BlendCase {
  int mode;
  uint32_t expected;
};

class BlendModes : public Drawing, public ::testing::WithParamInterface<BlendCase> {};

// A half-transparent white texel coloured red by the sprite, over mid grey.
TEST_P(BlendModes, MultiplyTheColourAndBlendOrAdd) {
  // Texel alpha 0x80 is about 0.5: blending red over grey gives red 255 * 0.5 + 128 * 0.5, about
  // 0xC0, and green and blue 128 * 0.5, about 0x40; adding gives red 128 + 128, clamped to 0xFF,
  // and leaves green and blue at 0x80.
  const TextureHandle t = texture(8, 8, 0x80FFFFFF);
  const SpriteHandle s = Spr_Interface_Get(t, 0, 0, 8, 8);
  Spr_SetColor_e(s, 0xFFFF0000, -1);
  Spr_SetBlendMode_e(s, GetParam().mode);
  frame(kGrey, [&] { Spr_Render_e(s, 10, 10); });
  const Picture p = snapshot(e);
  // A tolerance of 2 per channel absorbs rounding of the half alpha.
  EXPECT_TRUE(near_colour(p.at(13, 13), GetParam().expected, 2)) << hex(p.at(13, 13));
  EXPECT_EQ(p.at(9, 9), kGrey);
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendModes,
                         ::testing::Values(BlendCase{2, 0xFFC04040},    // alpha blending
                                           BlendCase{0, 0xFFFF8080}));  // additive

TEST_F(Drawing, SpriteWithoutTextureIsARectangleOfItsColour) {
  const SpriteHandle s = Spr_Interface_Get(0, 0, 0, 0, 0);
  Spr_SetColor_e(s, 0x50000000, -1);
  // Stretched between corners (4, 4) and (20, 12); the checks at x = 20 and y = 12 show both far
  // corners are exclusive.
  frame(kGrey, [&] { Spr_RenderStretch_e(s, 4, 4, 20, 12); });
  const Picture p = snapshot(e);
  // 0x80 * (1 - 0x50 / 255)
  EXPECT_TRUE(near_colour(p.at(10, 8), 0xFF585858, 2)) << hex(p.at(10, 8));
  EXPECT_EQ(p.at(20, 8), kGrey);
  EXPECT_EQ(p.at(10, 12), kGrey);
}

// The same two sprites drawn in both orders: the overlap at (16, 16) takes the colour of whichever
// was drawn last.
TEST_F(Drawing, LaterDrawsCoverEarlierOnes) {
  const SpriteHandle red = Spr_Interface_Get(texture(8, 8, 0xFFFF0000), 0, 0, 8, 8);
  const SpriteHandle blue = Spr_Interface_Get(texture(8, 8, 0xFF0000FF), 0, 0, 8, 8);
  frame(kGrey, [&] {
    Spr_Render_e(red, 10, 10);
    Spr_Render_e(blue, 14, 14);
  });
  EXPECT_EQ(snapshot(e).at(16, 16), 0xFF0000FF);
  frame(kGrey, [&] {
    Spr_Render_e(blue, 14, 14);
    Spr_Render_e(red, 10, 10);
  });
  EXPECT_EQ(snapshot(e).at(16, 16), 0xFFFF0000);
}

// A box at (10, 20) sized 5 x 7 outlines pixels 10 to 14 across and 20 to 26 down; the centre (12,
// 23) and the pixels just past each edge stay grey.
TEST_F(Drawing, BoxOutlineIsOnePixelInsideTheBox) {
  const CollHandle box = CCollision_e(e, 10, 20, 5, 7);
  CColl_SetColor_e(box, 0xFFFFFFFF);
  frame(kGrey, [&] { CColl_Render_e(box, 0); });
  const Picture p = snapshot(e);
  for (auto [x, y] : {std::pair{10, 20}, {14, 20}, {10, 26}, {14, 26}, {12, 20}, {10, 23}})
    EXPECT_EQ(p.at(x, y), 0xFFFFFFFF) << x << "," << y;
  for (auto [x, y] : {std::pair{12, 23}, {15, 20}, {10, 27}, {9, 20}})
    EXPECT_EQ(p.at(x, y), kGrey) << x << "," << y;
}

TEST_F(Drawing, DefaultBoxColourStandsOutOnGrey) {
  const CollHandle box = CCollision_e(e, 4, 4, 10, 10);
  frame(kGrey, [&] { CColl_Render_e(box, 0); });
  // With no colour set, the outline must lie more than 60 from grey by near_colour's measure.
  EXPECT_FALSE(near_colour(snapshot(e).at(4, 8), kGrey, 60));
}

TEST_F(Drawing, SpriteIsDrawnAtThePointLessItsHotSpot) {
  const SpriteHandle s = Spr_Interface_Get(texture(4, 4, 0xFFFFFFFF), 0, 0, 4, 4);
  // With hot spot (2, 3), drawing at (20, 20) puts the top left at (18, 17), so the 4 x 4 image
  // covers 18 to 21 across and 17 to 20 down.
  Spr_SetHotSpot_e(s, 2, 3);
  frame(kGrey, [&] { Spr_Render_e(s, 20, 20); });
  const Picture p = snapshot(e);
  EXPECT_EQ(p.at(18, 17), 0xFFFFFFFF);
  EXPECT_EQ(p.at(21, 20), 0xFFFFFFFF);
  EXPECT_EQ(p.at(17, 17), kGrey);
  EXPECT_EQ(p.at(22, 20), kGrey);
  EXPECT_EQ(p.at(18, 21), kGrey);
}

// Quadrants red, green, blue, white.
uint32_t quadrant(int x, int y) {
  static const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  // Index is 2 for the bottom half plus 1 for the right half: (3, 0) gives 1, green.
  return colors[(y >= 2) * 2 + (x >= 2)];
}

TEST_F(Drawing, StretchedSpriteFillsTheCornersItIsGiven) {
  auto png = png_bytes(4, 4, quadrant);
  const TextureHandle t = Texture_Load_c_e(e, png.data(), int32_t(png.size()), 0);
  const SpriteHandle s = Spr_Interface_Get(t, 0, 0, 4, 4);
  // The 4 x 4 texture fills 10 to 29 across and 10 to 19 down, each corner pixel taking its
  // quadrant's colour.
  frame(kGrey, [&] { Spr_RenderStretch_e(s, 10, 10, 30, 20); });
  const Picture p = snapshot(e);
  EXPECT_EQ(p.at(10, 10), 0xFFFF0000);
  EXPECT_EQ(p.at(29, 10), 0xFF00FF00);
  EXPECT_EQ(p.at(10, 19), 0xFF0000FF);
  EXPECT_EQ(p.at(29, 19), 0xFFFFFFFF);
  EXPECT_EQ(p.at(30, 15), kGrey);
  EXPECT_EQ(p.at(20, 20), kGrey);
  EXPECT_EQ(p.at(9, 9), kGrey);
}

TEST_F(Drawing, FlipMirrorsTheImageAndOptionallyTheHotSpot) {
  auto png = png_bytes(4, 4, quadrant);
  const TextureHandle t = Texture_Load_c_e(e, png.data(), int32_t(png.size()), 0);
  const SpriteHandle s = Spr_Interface_Get(t, 0, 0, 4, 4);
  // The first argument mirrors left and right only, so green moves to the top left and blue to the
  // bottom right.
  Spr_SetFlip(s, 1, 0, 0);
  frame(kGrey, [&] { Spr_RenderStretch_e(s, 10, 10, 30, 30); });
  Picture p = snapshot(e);
  EXPECT_EQ(p.at(12, 12), 0xFF00FF00);  // top right shown on the left
  EXPECT_EQ(p.at(27, 27), 0xFF0000FF);
  Spr_SetHotSpot_e(s, 1, 0);
  Spr_SetFlip(s, 1, 0, 1);  // the hot spot moves with the image: 3 from the left
  // After mirroring, hot spot 1 becomes 4 - 1 = 3, so the left edge lands at 20 - 3 = 17.
  frame(kGrey, [&] { Spr_Render_e(s, 20, 20); });
  p = snapshot(e);
  EXPECT_EQ(p.at(17, 20), 0xFF00FF00);
  EXPECT_EQ(p.at(16, 20), kGrey);
}

TEST_F(Drawing, TextureRectangleChoosesThePartShownAndTheSize) {
  auto png = png_bytes(4, 4, quadrant);
  const TextureHandle t = Texture_Load_c_e(e, png.data(), int32_t(png.size()), 0);
  const SpriteHandle s = Spr_Interface_Get(0, 0, 0, 0, 0);
  Spr_SetTexture_e(s, t);
  // The rectangle (2, 2) sized 2 x 2 picks the white bottom-right quadrant and makes the sprite 2
  // wide, so it covers 5 and 6 but not 7.
  Spr_SetTextureRect_e(s, 2, 2, 2, 2);
  EXPECT_EQ(Spr_GetWidth_e(s), 2.0f);
  EXPECT_EQ(Spr_GetTexture_e(s), t);
  frame(kGrey, [&] { Spr_Render_e(s, 5, 5); });
  const Picture p = snapshot(e);
  EXPECT_EQ(p.at(5, 5), 0xFFFFFFFF);
  EXPECT_EQ(p.at(6, 6), 0xFFFFFFFF);
  EXPECT_EQ(p.at(7, 7), kGrey);
}

TEST_F(Drawing, ColourPerVertexShadesAcrossTheSprite) {
  const SpriteHandle s = Spr_Interface_Get(texture(20, 20, 0xFFFFFFFF), 0, 0, 20, 20);
  Spr_SetColor_e(s, 0xFF000000, -1);
  // Index -1 sets all four corners and 0 then only the top left, so red fades from near (11, 11)
  // to almost none at (28, 28).
  Spr_SetColor_e(s, 0xFFFF0000, 0);  // top left red, the rest black
  frame(kGrey, [&] { Spr_Render_e(s, 10, 10); });
  const Picture p = snapshot(e);
  EXPECT_GT(p.at(11, 11) >> 16 & 0xFF, 200u) << hex(p.at(11, 11));
  EXPECT_LT(p.at(28, 28) >> 16 & 0xFF, 40u) << hex(p.at(28, 28));
}

TEST_F(Drawing, ColourAddBlendAddsTheColourToTheTexels) {
  const SpriteHandle s = Spr_Interface_Get(texture(8, 8, 0xFF404040), 0, 0, 8, 8);
  Spr_SetColor_e(s, 0xFF102030, -1);
  // Each channel of 0x404040 gains the colour's channel: 0x40 + 0x10, 0x40 + 0x20 and 0x40 + 0x30
  // give 0x506070.
  Spr_SetBlendMode_e(s, 3);  // colour add, alpha blending
  frame(kGrey, [&] { Spr_Render_e(s, 4, 4); });
  EXPECT_TRUE(near_colour(snapshot(e).at(6, 6), 0xFF506070, 2)) << hex(snapshot(e).at(6, 6));
}

TEST_F(Drawing, ScaledAndTransformedDraws) {
  const SpriteHandle s = Spr_Interface_Get(texture(4, 4, 0xFFFFFFFF), 0, 0, 4, 4);
  frame(kGrey, [&] { Ani_RenderEx_e(s, 10, 10, 0, 2, 0); });  // 8 x 8
  Picture p = snapshot(e);
  // Drawn at 10 and 8 wide, the sprite reaches 17 but not 18.
  EXPECT_EQ(p.at(17, 17), 0xFFFFFFFF);
  EXPECT_EQ(p.at(18, 10), kGrey);
  frame(kGrey, [&] {
    // With the transform, the 4 x 4 sprite lands at 30..33 across and 15..18 down, and its
    // untransformed place stays grey.
    Gfx_SetTransform_e(e, 0, 0, 20, 5, 0, 1, 1);  // moved by (20, 5)
    Spr_Render_e(s, 10, 10);
  });
  p = snapshot(e);
  EXPECT_EQ(p.at(31, 16), 0xFFFFFFFF);
  EXPECT_EQ(p.at(11, 11), kGrey);
}

TEST_F(Drawing, VertexBlockDrawsAColouredQuad) {
  // x, y, z, colour, tx, ty per vertex; then texture and blend.
  struct Vertex {
    float x, y, z;
    uint32_t color;
    float tx, ty;
  };
  struct Block {
    Vertex v[4];
    uint32_t texture;
    int32_t blend;
  } block{{{2, 2, 0, 0xFF00FF00, 0, 0},
           {12, 2, 0, 0xFF00FF00, 1, 0},
           {12, 12, 0, 0xFF00FF00, 1, 1},
           {2, 12, 0, 0xFF00FF00, 0, 1}},
          0,
          2};
  // Four 24-byte vertices plus the texture and blend fields make 104 bytes with no padding; the
  // assertion stops the build if the layout changes.
  static_assert(sizeof(Block) == 104);
  frame(kGrey, [&] { Gfx_RenderQuad_e(e, &block, 0); });
  const Picture p = snapshot(e);
  EXPECT_EQ(p.at(6, 6), 0xFF00FF00);
  EXPECT_EQ(p.at(13, 6), kGrey);
}

TEST_F(Drawing, RenderTargetTextureDrawsWhatWasDrawnIntoIt) {
  const TargetHandle target = System_Target_Create(e, 8, 8, 0);
  const TextureHandle t = System_Target_GetTexture(e, target);
  ASSERT_NE(t, 0u);
  ASSERT_TRUE(Gfx_BeginScene_e(e, target));
  Gfx_Clear_e(e, 0xFF0000FF);
  Gfx_EndScene_e(e);
  // The target's texture holds what the scene cleared it to, before it is ever drawn on screen.
  EXPECT_EQ(Texture_Get_ColorD(e, t, 3, 3), 0xFF0000FF);
  const SpriteHandle s = Spr_Interface_Get(t, 0, 0, 8, 8);
  frame(kGrey, [&] { Spr_Render_e(s, 30, 30); });
  EXPECT_EQ(snapshot(e).at(33, 33), 0xFF0000FF);
  // Its texture freed, the target takes no more scenes.
  Texture_Free_e(e, t);
  // Freeing the texture also ends the target: a new scene on it returns 0.
  EXPECT_EQ(Gfx_BeginScene_e(e, target), 0);
}

// Frames drawn on top of the one before redraw only what changed: the result
// must equal drawing the last frame from scratch.
TEST_F(Drawing, ChangedFramesMatchAFullRedraw) {
  // Sprite a is partly transparent, so wherever it overlaps what is under it a wrong incremental
  // redraw would show in the blend.
  const SpriteHandle a = Spr_Interface_Get(texture(6, 6, 0xC0FF0000), 0, 0, 6, 6);
  const SpriteHandle b = Spr_Interface_Get(texture(6, 6, 0xFF00FF00), 0, 0, 6, 6);
  const CollHandle box = CCollision_e(e, 0, 0, 10, 10);
  auto scene = [&](float ax, float bx, bool with_box) {
    frame(kGrey, [&] {
      Spr_Render_e(a, ax, 10);
      Spr_Render_e(b, bx, 12);
      if (with_box) CColl_Render_e(box, 0);
    });
  };
  scene(10, 40, true);
  scene(12, 40, false);  // a moves, the box goes
  scene(12, 30, false);  // b moves
  const Picture incremental = snapshot(e);
  // That frame differs from every earlier one, so the scene after it is drawn whole and serves as
  // the reference picture.
  frame(0xFF000000, [] {});  // a different clear repaints everything
  scene(12, 30, false);
  const Picture full = snapshot(e);
  ASSERT_EQ(incremental.pixels.size(), full.pixels.size());
  EXPECT_TRUE(incremental.pixels == full.pixels);
  EXPECT_EQ(full.at(5, 5), kGrey);  // where the box was
}

TEST_F(Drawing, TexelsReadAndWrittenThroughTexturesAndSprites) {
  const TextureHandle t = Texture_Create_e(e, 4, 3);
  EXPECT_EQ(Texture_GetWidth_e(e, t), 4);
  EXPECT_EQ(Texture_GetHeight_e(e, t), 3);
  const SpriteHandle s = Spr_Interface_Get(t, 1, 1, 2, 2);
  // The sprite's rectangle starts at (1, 1), so its texel (1, 0) is texture texel (2, 1).
  Spr_Set_ColorD(s, 1, 0, 0xFF112233);
  EXPECT_EQ(Texture_Get_ColorD(e, t, 2, 1), 0xFF112233u);
  EXPECT_EQ(Spr_Get_ColorD(s, 1, 0), 0xFF112233u);
  // Reads outside the texture or outside the sprite's rectangle return 0.
  EXPECT_EQ(Texture_Get_ColorD(e, t, 4, 0), 0u);
  EXPECT_EQ(Texture_Get_ColorD(e, t, -1, 0), 0u);
  EXPECT_EQ(Spr_Get_ColorD(s, 2, 0), 0u);  // outside the sprite's rectangle
  auto* texels = static_cast<uint32_t*>(System_Texture_Lock(e, t));
  ASSERT_NE(texels, nullptr);
  // The locked texels are row-major, so index 0 is texel (0, 0) and the change reads back at once.
  texels[0] = 0xFFABCDEF;
  EXPECT_EQ(Texture_Get_ColorD(e, t, 0, 0), 0xFFABCDEFu);

  // A texel changed after a frame shows in the next, though the calls are the same.
  const SpriteHandle whole = Spr_Interface_Get(t, 0, 0, 4, 3);
  frame(kGrey, [&] { Spr_Render_e(whole, 0, 0); });
  Spr_Set_ColorD(whole, 3, 2, 0xFF00FF00);
  // The draw calls match the frame before; only the texel change can make (3, 2) green.
  frame(kGrey, [&] { Spr_Render_e(whole, 0, 0); });
  EXPECT_EQ(snapshot(e).at(3, 2), 0xFF00FF00);
}

TEST_F(Drawing, TextureFromAFileNamedInGbk) {
  const std::string utf8_name = temp_path("图片 测试.png");
  write_file(utf8_name, png_bytes(7, 5, 0xFF123456));
  // The UTF-8 name is passed in GBK and must resolve to the file written under its UTF-8 name; a
  // missing file gives 0.
  const TextureHandle t = Texture_Load_e(e, gbk(utf8_name).c_str(), 0);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(Texture_GetWidth_e(e, t), 7);
  EXPECT_EQ(Texture_GetHeight_e(e, t), 5);
  EXPECT_EQ(Texture_Get_ColorD(e, t, 6, 4), 0xFF123456u);
  EXPECT_EQ(Texture_Load_e(e, gbk(temp_path("没有.png")).c_str(), 0), 0u);
}

// A name is the file it spells: a backslash is part of it, and a byte that is
// no GBK does not shorten it to another file's name.
TEST_F(Drawing, TextureNamesNeverLoadAnotherFile) {
  write_file(temp_path("bad.png"), png_bytes(3, 3, 0xFF00FF00));
  mkdir(temp_path("x").c_str(), 0755);
  write_file(temp_path("x/b.png"), png_bytes(3, 3, 0xFF00FF00));
  // bad.png exists, so a loader that dropped the invalid byte 0xFF would wrongly load it.
  EXPECT_EQ(Texture_Load_e(e, (temp_path("bad") + "\xFF.png").c_str(), 0), 0u);
  // Only x/b.png exists at this point, so the backslash must not act as a path separator; once
  // x\b.png is written, that file (2 wide) is the one loaded.
  EXPECT_EQ(Texture_Load_e(e, temp_path("x\\b.png").c_str(), 0), 0u);
  write_file(temp_path("x\\b.png"), png_bytes(2, 1, 0xFF0000FF));
  EXPECT_EQ(Texture_GetWidth_e(e, Texture_Load_e(e, temp_path("x\\b.png").c_str(), 0)), 2);
}

TEST_F(Drawing, FreedTextureIsNoLongerDrawnOrKnown) {
  const TextureHandle t = texture(4, 4, 0xFFFF0000);
  const SpriteHandle s = Spr_Interface_Get(t, 0, 0, 4, 4);
  // The sprite keeps the handle, but once it is freed the width reads 0 and the sprite draws
  // nothing.
  Texture_Free_e(e, t);
  EXPECT_EQ(Texture_GetWidth_e(e, t), 0);
  frame(kGrey, [&] { Spr_Render_e(s, 0, 0); });
  EXPECT_EQ(snapshot(e).at(1, 1), kGrey);
}

// A box at (x, y) sized w by h, a point, and whether that point lies inside.
struct PointCase {
  float x, y, w, h;  // box
  float px, py;
  bool inside;
};

class BoxPoints : public Drawing, public ::testing::WithParamInterface<PointCase> {};

// Bit 0 of the result is 0 inside and 1 outside; a negative size extends the box back from x or y,
// so (10, 10) sized -5 spans 5 to 10, and the far edge, 10 + 4 = 14, is outside.
TEST_P(BoxPoints, PointInsideClearsBitZero) {
  const PointCase c = GetParam();
  const CollHandle box = CCollision_e(e, c.x, c.y, c.w, c.h);
  EXPECT_EQ(CColl_TextPoint_e(box, c.px, c.py) & 1, c.inside ? 0 : 1);
  EXPECT_EQ(CColl_GetW_e(box), c.w);
  EXPECT_EQ(CColl_GetH_e(box), c.h);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BoxPoints,
    ::testing::Values(PointCase{10, 10, 20, 10, 15, 15, true},
                      PointCase{10, 10, 20, 10, 31, 15, false},
                      PointCase{10, 10, -5, -5, 7, 7, true},  // both sizes negative
                      PointCase{10, 10, -5, -5, 12, 7, false},
                      PointCase{10, 10, 5, -5, 12, 7, true},  // one negative
                      PointCase{10, 10, -5, 5, 7, 12, true},
                      PointCase{10, 10, 0, 5, 10, 12, false},    // no width
                      PointCase{10, 10, 4, 4, 14, 12, false}));  // the far edge is outside

TEST_F(Drawing, BoxMovesBySetPointAndDelta) {
  const CollHandle box = CCollision_e(e, 1, 2, 3, 4);
  // Move adds to the position: (1, 2) becomes (11, 1); SetPoint then replaces it outright.
  CColl_Move_e(box, 10, -1);
  EXPECT_EQ(CColl_GetX_e(box), 11.0f);
  EXPECT_EQ(CColl_GetY_e(box), 1.0f);
  CColl_SetPoint_e(box, -3, 5);
  CColl_SetWH_e(box, -6, 2);
  EXPECT_EQ(CColl_GetX_e(box), -3.0f);
  EXPECT_EQ(CColl_GetW_e(box), -6.0f);
  // With x at -3 and width -6 the box spans -9 to -3, so the point at x = -5 is inside and the
  // result is 0.
  EXPECT_EQ(CColl_TextPoint_e(box, -5, 6), 0);
}

TEST_F(Drawing, FarOffAndNanCoordinatesAreSafe) {
  const SpriteHandle s = Spr_Interface_Get(0, 0, 0, 0, 0);
  Spr_SetColor_e(s, 0xFF00FF00, -1);
  const CollHandle box = CCollision_e(e, -1e30f, -1e30f, 2e30f, 2e30f);
  const float nan = std::nanf("");
  // Huge and NaN coordinates must not stop later draws: the sprite stretched from -1e30 to 1e30
  // covers the whole surface and the line at y = 5, drawn after it, still shows.
  frame(kGrey, [&] {
    Draw_Circle_e(e, 10, 10, 1e30f, 0xFFFF0000, 1);
    Spr_RenderStretch_e(s, -1e30f, -1e30f, 1e30f, 1e30f);
    Spr_RenderStretch_e(s, nan, 0, 10, 10);
    Spr_Render_e(s, nan, nan);
    CColl_Render_e(box, 0);
    Gfx_RenderLine_e(e, -1e30f, 5, 1e30f, 5, 0xFFFF0000, 0);
    Draw_Circle_e(e, nan, 10, 5, 0xFFFF0000, 1);
  });
  const Picture p = snapshot(e);
  EXPECT_EQ(p.at(30, 30), 0xFF00FF00);  // the far-off sprite covers the surface
  EXPECT_EQ(p.at(30, 5), 0xFFFF0000);   // and the line crosses it
}

TEST_F(Drawing, UnknownHandlesAreIgnored) {
  const EngineHandle bogus = 0x12345678;
  // Zero and handles never returned by the engine must be ignored by every call, with getters
  // reading 0 and Lock giving null.
  for (uint32_t h : {0u, 0x7FFFFFu, 0x03FFFFFFu}) {
    Spr_Render_e(h, 1, 1);
    Spr_SetColor_e(h, 1, -1);
    EXPECT_EQ(Spr_GetWidth_e(h), 0.0f);
    EXPECT_EQ(CColl_GetX_e(h), 0.0f);
    CColl_Render_e(h, 0);
    EXPECT_EQ(Texture_GetWidth_e(e, h), 0);
    EXPECT_EQ(System_Texture_Lock(e, h), nullptr);
    EXPECT_EQ(Channel_IsPlaying_e(e, h), 0);
    Channel_SetPos_e(e, h, 1);
    Effect_Free_e(e, h);
    Font_Printf(h, 0, 0, "x");
    EXPECT_EQ(Font_GetTextWidth(h, "x"), 0.0f);
  }
  EXPECT_EQ(Texture_Create_e(bogus, 4, 4), 0u);
  EXPECT_EQ(Gfx_BeginScene_e(bogus, 0), 0);
  // A target handle never created, and EndScene with no scene begun, must also be ignored.
  EXPECT_EQ(Gfx_BeginScene_e(e, 0x09000099), 0);  // no such target
  EXPECT_EQ(CCollision_e(bogus, 0, 0, 1, 1), 0u);
  Gfx_RenderQuad_e(e, nullptr, 0);
  Gfx_EndScene_e(e);  // no scene begun
}

}  // namespace
