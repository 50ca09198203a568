// Collision boxes and sprites: the fixed rules, and copies that name one engine object.
#include "binding/ccoll.h"
#include "binding/spr.h"
#include "binding_fixture.h"

namespace {

// The engine handle that hit boxes are created on; the tests check that it reaches CCollision_e
// and is kept in Spr::engine_handle.
constexpr EngineHandle kEngine = 2;

// TestPoint is true exactly when bit 0 of the engine answer is clear: 0 and 2 give true, while 1,
// 3 and -1 (all bits set) give false. The box handle goes first and y is widened to float.
TEST_F(BindingTest, TestPointReadsOnlyBitZeroAsInside) {
  CColl box;
  box.handle = 4;
  for (auto [answer, inside] :
       {std::pair{0, true}, {1, false}, {2, true}, {3, false}, {-1, false}}) {
    recording::set_result("CColl_TextPoint_e", answer);
    EXPECT_EQ(box.TestPoint(1.5f, 2), inside) << "engine answered " << answer;
  }
  EXPECT_EQ(calls().back(), format_call("CColl_TextPoint_e", 4u, 1.5f, 2.f));
}

// Create returns the engine's new box handle. A colour of 0, whether left out or passed, sends no
// SetColor, while 0xFF00FF00 adds one SetColor on box 9 after the third create. SetColor on its
// own sends 0 unchanged.
TEST_F(BindingTest, CreateSetsAColourOnlyWhenOneIsGiven) {
  recording::set_result("CCollision_e", 9u);
  CColl box;
  EXPECT_EQ(box.Create(kEngine, 1, 2, 3, 4), 9u);
  box.Create(kEngine, 1, 2, 3, 4, 0);
  EXPECT_EQ(box.Create(kEngine, 1, 2, 3, 4, 0xFF00FF00), 9u);
  box.SetColor(0);
  std::string create = format_call("CCollision_e", kEngine, 1.f, 2.f, 3.f, 4.f);
  EXPECT_EQ(calls(), (std::vector<std::string>{create, create, create,
                                               format_call("CColl_SetColor_e", 9u, 0xFF00FF00u),
                                               format_call("CColl_SetColor_e", 9u, 0u)}));
}

// For sprites a vertex or index of 0, given or left out, goes to the engine as -1; any other
// value, such as 3 or 2, passes through.
TEST_F(BindingTest, VertexAndIndexZeroMeanAll) {
  Spr sprite;
  sprite.handle = 6;
  sprite.SetColor(0xFF112233);
  sprite.SetColor(0xFF112233, 0);
  sprite.SetColor(0xFF112233, 3);
  sprite.Set_Z(0.5f);
  sprite.Set_Z(0.5f, 2);
  EXPECT_EQ(calls(), (std::vector<std::string>{format_call("Spr_SetColor_e", 6u, 0xFF112233u, -1),
                                               format_call("Spr_SetColor_e", 6u, 0xFF112233u, -1),
                                               format_call("Spr_SetColor_e", 6u, 0xFF112233u, 3),
                                               format_call("Spr_Set_Z_e", 6u, 0.5f, -1),
                                               format_call("Spr_Set_Z_e", 6u, 0.5f, 2)}));
}

// Create makes the sprite through Spr_Interface_Get, then fetches the engine handle with
// _Interface_Get and builds a hit box of the same 0, 0, 64, 32 rectangle on it.
TEST_F(BindingTest, SpriteCreateMakesAHitBoxOfTheSameRectangle) {
  recording::set_result("Spr_Interface_Get", 20u);
  recording::set_result("_Interface_Get", kEngine);
  recording::set_result("CCollision_e", 21u);
  Spr sprite;
  EXPECT_EQ(sprite.Create(Texture{8}, 0, 0, 64, 32), 20u);
  EXPECT_EQ(calls(),
            (std::vector<std::string>{format_call("Spr_Interface_Get", 8u, 0.f, 0.f, 64.f, 32.f),
                                      format_call("_Interface_Get"),
                                      format_call("CCollision_e", kEngine, 0.f, 0.f, 64.f, 32.f)}));
  EXPECT_EQ(sprite.hit_box.handle, 21u);
  EXPECT_EQ(sprite.engine_handle, kEngine);

  // A new sprite handle brings a second box at the origin with the new size.
  mark();
  recording::set_result("Spr_GetWidth_e", 10.f);
  recording::set_result("Spr_GetHeight_e", 12.f);
  recording::set_result("CCollision_e", 22u);
  // SetHandle asks the new sprite for its size (10 x 12) and creates the new box at the origin on
  // the engine handle stored by Create.
  sprite.SetHandle(30);
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         format_call("Spr_GetWidth_e", 30u), format_call("Spr_GetHeight_e", 30u),
                         format_call("CCollision_e", kEngine, 0.f, 0.f, 10.f, 12.f)}));
  EXPECT_EQ(sprite.handle, 30u);
  EXPECT_EQ(sprite.hit_box.handle, 22u);
}

// CreateByHandle makes no hit box and fetches no engine handle, so both stay 0. SetHandle on such
// a sprite then only stores the new handle, asking the engine for no size.
TEST_F(BindingTest, SpriteWithoutHitBoxGetsNone) {
  recording::set_result("Spr_Interface_Get", 20u);
  Spr sprite;
  sprite.CreateByHandle(0, 0, 0, 0, 0);
  sprite.SetHandle(31);
  EXPECT_EQ(calls(),
            std::vector<std::string>{format_call("Spr_Interface_Get", 0u, 0.f, 0.f, 0.f, 0.f)});
  EXPECT_EQ(sprite.hit_box.handle, 0u);
  EXPECT_EQ(sprite.engine_handle, 0u);
  EXPECT_EQ(sprite.handle, 31u);
}

// Clone and copying by value copy the three handles only: neither they nor destroying the source
// send a call, and later calls on either copy use sprite 40 and box 41. GetHitBoxAt moves box 41
// to (10, 20) and returns an owned box naming it; destroying that box sends nothing.
TEST_F(BindingTest, CopiesNameTheSameEngineObjectsAndDestroyCallsNothing) {
  auto source = std::make_unique<Spr>();
  source->handle = 40;
  source->hit_box.handle = 41;
  source->engine_handle = kEngine;
  std::unique_ptr<Spr> copy = source->Clone();
  Spr by_value = *source;
  source.reset();
  EXPECT_TRUE(calls().empty());

  // Render sends 0, 0 as the position. TestPoint being true here means bit 0 of the engine answer
  // was clear.
  copy->Render();
  EXPECT_TRUE(copy->GetHitBox()->TestPoint(3, 4));
  std::unique_ptr<CColl> moved = by_value.GetHitBoxAt(10, 20);
  EXPECT_EQ(moved->handle, 41u);
  moved.reset();
  by_value.Del();
  EXPECT_EQ(by_value.handle, 40u) << "Del keeps the stale handle";
  EXPECT_EQ(calls(), (std::vector<std::string>{format_call("Spr_Render_e", 40u, 0.f, 0.f),
                                               format_call("CColl_TextPoint_e", 41u, 3.f, 4.f),
                                               format_call("CColl_SetPoint_e", 41u, 10.f, 20.f),
                                               format_call("Spr_Del", 40u)}));
}

}  // namespace
