// System operations that do more than forward one call.
#include <bit>

#include "binding/process_memory.h"
#include "binding/system.h"
#include "binding_fixture.h"

namespace {

constexpr EngineHandle kEngine = 5;
constexpr TextureHandle kTexture = 21;

// Fixture whose System already holds handle 5, so engine calls can be checked without a start.
class SystemTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    engine.handle = kEngine;
  }
  System engine;
};

// Names the colour read of one pixel of kTexture as the recording prints it.
std::string texel(int32_t x, int32_t y) {
  return format_call("Texture_Get_ColorD", kEngine, kTexture, x, y);
}

// HasNeighborColor reads the eight neighbours row by row, top first and left to right, skips any
// outside the texture, and stops at the first whose colour equals the wanted one. From (0, 0) only
// (1, 0), (0, 1) and (1, 1) exist, and none is 9, so it returns 0. From (1, 1) the centre itself
// is never read, and the walk stops at (2, 1), its fifth neighbour.
TEST_F(SystemTest, HasNeighborColorAsksNeighboursInOrderUntilTheFirstMatch) {
  // A 3 x 3 texture: 0 everywhere but the centre and (2, 1).
  recording::set_texels(3, 3, {0, 0, 0, 0, 5, 9, 0, 0, 0});

  EXPECT_EQ(engine.HasNeighborColor(kTexture, 0, 0, 9), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{texel(1, 0), texel(0, 1), texel(1, 1)}))
      << "neighbours left of or above the texture are never asked";

  mark();
  EXPECT_EQ(engine.HasNeighborColor(kTexture, 1, 1, 9), 1);
  EXPECT_EQ(calls(), (std::vector<std::string>{texel(0, 0), texel(1, 0), texel(2, 0), texel(0, 1),
                                               texel(2, 1)}));

  mark();
  // From (2, 2) the first neighbour read, (1, 1), holds 5. 0x01000005 differs from 5 only in a
  // high byte, so no neighbour matches.
  EXPECT_EQ(engine.HasNeighborColor(kTexture, 2, 2, 5), 1) << "all 32 bits must match";
  EXPECT_EQ(engine.HasNeighborColor(kTexture, 2, 2, 0x01000005), 0);
}

// MakeOutlineSprite reads the source size, creates a texture of that size and a sprite on it, then
// walks x outer and y inner. It sets a sprite texel to the colour wherever the source texel is
// non-zero and some neighbour is 0. The centre (2, 2) is surrounded by 7s and stays unset; the
// corner (4, 4) counts because the texels above and left of it are 0.
TEST_F(SystemTest, MakeOutlineSpriteMarksSetTexelsThatTouchAnEmptyOne) {
  constexpr TextureHandle kOutline = 22;
  constexpr SpriteHandle kSprite = 23;
  // A 3 x 3 block of set texels: all but its centre touch a 0. The corner
  // 0xFF000000 counts as set (any non-zero value does).
  recording::set_texels(5, 5, {0, 0, 0, 0, 0,  //
                               0, 7, 7, 7, 0,  //
                               0, 7, 7, 7, 0,  //
                               0, 7, 7, 7, 0,  //
                               0, 0, 0, 0, 0xFF000000});
  recording::set_result("Texture_GetWidth_e", 5);
  recording::set_result("Texture_GetHeight_e", 5);
  recording::set_result("Texture_Create_e", kOutline);
  recording::set_result("Spr_Interface_Get", kSprite);

  std::unique_ptr<Spr> outline = engine.MakeOutlineSprite(kTexture, 0xFFFF0000);
  std::vector<std::string> made;
  // Texel reads are dropped from the comparison, so only the calls that create and draw are
  // checked, in order.
  for (const std::string& line : calls())
    if (line.rfind("Texture_Get_ColorD", 0) != 0) made.push_back(line);
  std::vector<std::string> expected = {
      format_call("Texture_GetWidth_e", kEngine, kTexture),
      format_call("Texture_GetHeight_e", kEngine, kTexture),
      format_call("Texture_Create_e", kEngine, 5, 5),
      format_call("Spr_Interface_Get", kOutline, 0.f, 0.f, 5.f, 5.f)};
  // Column by column, top to bottom.
  for (auto [x, y] :
       {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}, {4, 4}})
    expected.push_back(format_call("Spr_Set_ColorD", kSprite, x, y, 0xFFFF0000u));
  EXPECT_EQ(made, expected);
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->handle, kSprite);
  EXPECT_EQ(outline->hit_box.handle, 0u) << "an outline sprite has no hit box";
}

// An all-zero texture draws nothing, and a height of 0 means no texel is read at all.
TEST_F(SystemTest, MakeOutlineSpriteOfEmptyOrZeroSizedTextures) {
  recording::set_texels(2, 2, {0, 0, 0, 0});
  recording::set_result("Texture_GetWidth_e", 2);
  recording::set_result("Texture_GetHeight_e", 2);
  engine.MakeOutlineSprite(kTexture, 1);
  for (const std::string& line : calls()) EXPECT_EQ(line.find("Spr_Set_ColorD"), std::string::npos);

  mark();
  recording::set_result("Texture_GetHeight_e", 0);
  engine.MakeOutlineSprite(kTexture, 1);
  for (const std::string& line : calls())
    EXPECT_EQ(line.find("Texture_Get_ColorD"), std::string::npos) << "no texel is asked";
}

// The bit pattern of a float, the form floats take among the 32-bit words of the blocks sent to
// the engine.
uint32_t word(float value) { return std::bit_cast<uint32_t>(value); }

// Gfx_RenderQuad sends the quad as one block of 26 words: 4 vertices of 6 words in the
// initialiser's order, then the texture handle at 24 and blend at 25. What the engine writes into
// the block is copied back into the quad. So patching words 1, 21, 24 and 25 changes
// vertices[0].y, vertices[3].color, the texture and the blend.
TEST_F(SystemTest, QuadGoesAsOneBlockAndComesBackWithTheEngineChanges) {
  Quad quad;
  for (int v = 0; v < 4; ++v) quad.vertices[v] = {1.f + v, 2.f, 3.f, 0xFF000000u + v, .5f, .25f};
  quad.texture.handle = 77;
  // -3 travels as its two's complement word, 0xFFFFFFFD.
  quad.blend = -3;
  recording::patch_block(1, word(9.5f));   // vertices[0].y
  recording::patch_block(21, 0x12345678);  // vertices[3].color
  recording::patch_block(24, 88);          // texture
  recording::patch_block(25, 4);           // blend

  engine.Gfx_RenderQuad(quad, 6);
  std::vector<uint32_t> block;
  for (int v = 0; v < 4; ++v)
    for (uint32_t w : {word(1.f + v), word(2.f), word(3.f), 0xFF000000u + v, word(.5f), word(.25f)})
      block.push_back(w);
  block.push_back(77);
  block.push_back(static_cast<uint32_t>(-3));
  EXPECT_EQ(calls(), std::vector<std::string>{format_call(
                         "Gfx_RenderQuad_e", kEngine,
                         recording::Raw{recording::format_block(block.data(), block.size())}, 6u)});

  EXPECT_EQ(quad.vertices[0].y, 9.5f);
  EXPECT_EQ(quad.vertices[3].color, 0x12345678u);
  EXPECT_EQ(quad.vertices[3].x, 4.f) << "untouched words come back as they were";
  EXPECT_EQ(quad.texture.handle, 88u);
  EXPECT_EQ(quad.blend, 4);
}

// A Triple block is 20 words: 3 vertices of 6, then the texture at 18 and blend at 19. A default
// Triple goes as zeros, and only the patched words 17 and 19 come back changed.
TEST_F(SystemTest, TripleBlockHasTextureAndBlendAfterThreeVertices) {
  Triple triple;
  triple.vertices[2].ty = 7.f;
  triple.texture.handle = 5;
  triple.blend = 2;
  recording::patch_block(17, word(1.5f));  // vertices[2].ty
  recording::patch_block(19, 1);           // blend

  engine.Gfx_RenderTriple(triple, 0);
  std::vector<uint32_t> block(20, 0);
  block[17] = word(7.f);
  block[18] = 5;
  block[19] = 2;
  EXPECT_EQ(calls(), std::vector<std::string>{format_call(
                         "Gfx_RenderTriple_e", kEngine,
                         recording::Raw{recording::format_block(block.data(), block.size())}, 0u)});
  EXPECT_EQ(triple.vertices[2].ty, 1.5f);
  EXPECT_EQ(triple.texture.handle, 5u);
  EXPECT_EQ(triple.blend, 1);
}

// working_set_kb divides the byte count by 1024 and drops the remainder. So 1023 bytes give 0 and
// 1048575 give 1023, and the largest 32-bit count gives 4194303 without overflow.
TEST(ProcessMemory, WorkingSetIsTruncatedToKiB) {
  platform::PROCESS_MEMORY_COUNTERS counters{};
  for (auto [bytes, kb] :
       {std::pair{0u, 0}, {1023u, 0}, {1024u, 1}, {1048575u, 1023}, {0xFFFFFFFFu, 4194303}}) {
    counters.WorkingSetSize = bytes;
    EXPECT_EQ(working_set_kb(counters), kb) << bytes;
  }
}

// GetProcessMemoryKb first reads state 15 as a handle; when that is 0 it returns 0 without any
// further call.
TEST_F(SystemTest, ProcessMemoryIsZeroWithoutAnEngineWindow) {
  recording::set_result("System_GetState_h", 0u);
  EXPECT_EQ(engine.GetProcessMemoryKb(), 0);
  EXPECT_EQ(calls(), std::vector<std::string>{format_call("System_GetState_h", kEngine, 15)});
}

// Effect_Play and Effect_PlayEx store the engine's new channel in the record's channel field and
// return it, leaving effect as it was. Free, SetPos and Texture_Free only read their records.
// PlayEx with only 50 given sends 0, 0.f and 0 after it.
TEST_F(SystemTest, SoundRecordsChangeOnlyWhenPlayed) {
  EffectChannel sound{31, 32};
  recording::queue_result("Effect_Play_e", 33u);
  recording::queue_result("Effect_PlayEx_e", 34u);
  EXPECT_EQ(engine.Effect_Play(sound), 33u);
  EXPECT_EQ(sound.effect, 31u);
  EXPECT_EQ(sound.channel, 33u);
  EXPECT_EQ(engine.Effect_PlayEx(sound, 50), 34u);
  EXPECT_EQ(sound.channel, 34u);
  engine.Effect_Free(sound);
  engine.Channel_SetPos(sound, 1.5f);
  EXPECT_EQ(sound.effect, 31u);
  EXPECT_EQ(sound.channel, 34u);

  Texture texture{44};
  engine.Texture_Free(texture);
  EXPECT_EQ(texture.handle, 44u);
  EXPECT_EQ(calls(),
            (std::vector<std::string>{format_call("Effect_Play_e", kEngine, 31u),
                                      format_call("Effect_PlayEx_e", kEngine, 31u, 50, 0, 0.f, 0),
                                      format_call("Effect_Free_e", kEngine, 31u),
                                      format_call("Channel_SetPos_e", kEngine, 34u, 1.5f),
                                      format_call("Texture_Free_e", kEngine, 44u)}));
}

// Empty text arguments, and ones left out, go to the engine as null pointers: here the empty
// title, the second pack argument and the snapshot name. Texts coming back are copied into
// strings, and a null answer gives an empty string.
TEST_F(SystemTest, TextsGoAsNullWhenEmptyAndComeBackAsCopies) {
  engine.SetTitle("");
  engine.Texture_Load("a.png");
  engine.Resource_AttachPack("pack.zip");
  engine.Snapshot();
  EXPECT_EQ(calls(),
            (std::vector<std::string>{
                format_call("System_SetState_s", kEngine, 27, static_cast<const char*>(nullptr)),
                format_call("Texture_Load_e", kEngine, "a.png", 0u),
                format_call("Resource_AttachPack_e", kEngine, "pack.zip",
                            static_cast<const char*>(nullptr)),
                format_call("System_Snapshot_e", kEngine, static_cast<const char*>(nullptr))}));

  static const char kName[] = "Space";
  recording::set_result("System_Input_GetKeyName", kName);
  EXPECT_EQ(engine.Input_GetKeyName(32), "Space");
  recording::set_result("System_Input_GetKeyName", static_cast<const char*>(nullptr));
  EXPECT_EQ(engine.Input_GetKeyName(32), "");
  recording::set_result("System_GetErrorMessage", static_cast<const char*>(nullptr));
  EXPECT_EQ(engine.GetErrorMessage(), "");
}

// Input_IsMouseOver tests bit 0 only, so 2 is false and 3 is true. Gfx_BeginScene sends 0 after
// the handle, and Input_GetKeyState goes without the engine handle.
TEST_F(SystemTest, SmallRulesOfSingleCalls) {
  recording::set_result("System_Input_IsMouseOver", 2);
  EXPECT_FALSE(engine.Input_IsMouseOver()) << "only bit 0 counts";
  recording::set_result("System_Input_IsMouseOver", 3);
  EXPECT_TRUE(engine.Input_IsMouseOver());

  mark();
  engine.Gfx_BeginScene();
  engine.Input_GetKeyState(0x25);
  EXPECT_EQ(calls(), (std::vector<std::string>{format_call("Gfx_BeginScene_e", kEngine, 0u),
                                               format_call("Input_GetKeyState_e", 0x25)}));

  // SetDebugCheck and SetLogoVisible set the globals debug_check and logo_visible: true becomes 1,
  // and 2 is kept as is.
  engine.SetDebugCheck(true);
  EXPECT_EQ(debug_check, 1);
  engine.SetLogoVisible(2);
  EXPECT_EQ(logo_visible, 2);

  // A clone carries the same handle. Destroying the clone and calling Shutdown leave this System's
  // handle at 5.
  std::unique_ptr<System> copy = engine.Clone();
  EXPECT_EQ(copy->GetHandle(), kEngine);
  copy.reset();
  engine.Shutdown();
  EXPECT_EQ(engine.handle, kEngine) << "Shutdown keeps the handle";
}

}  // namespace
