// The logo overlay at the end of a scene.
#include "binding/system.h"
#include "binding_fixture.h"

namespace {

// Distinct handles, so each logged call shows which object it was made on.
constexpr EngineHandle kEngine = 3;
constexpr SpriteHandle kLogo = 11;
constexpr CollHandle kLogoBox = 12;

class LogoOverlayTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    engine.handle = kEngine;
    logo_sprite->handle = kLogo;
    logo_sprite->hit_box.handle = kLogoBox;
    // A fixed 800 x 600 screen, from which the corner positions in the expected calls follow.
    recording::set_result("System_GetWidth_e", 800);
    recording::set_result("System_GetHeight_e", 600);
  }

  // The calls of one overlay frame, up to the hover test.
  std::vector<std::string> frame_start(float draw_x, float draw_y, float box_x, float box_y,
                                       float mouse_x, float mouse_y) {
    // The size is looked up once for drawing and again for placing the hit box. With no jitter the
    // logo is drawn at 770, 560 and the box placed at 746, 548. A jitter of (1, -2) moves both, to
    // 771, 558 and 747, 546.
    return {
        format_call("Input_GetMousePos_e", kEngine, recording::Raw{"ptr"}, recording::Raw{"ptr"}),
        format_call("Spr_SetBlendMode_e", kLogo, 2),
        format_call("System_GetWidth_e", kEngine),
        format_call("System_GetHeight_e", kEngine),
        format_call("Spr_Render_e", kLogo, draw_x, draw_y),
        format_call("System_GetWidth_e", kEngine),
        format_call("System_GetHeight_e", kEngine),
        format_call("CColl_SetPoint_e", kLogoBox, box_x, box_y),
        format_call("CColl_TextPoint_e", kLogoBox, mouse_x, mouse_y)};
  }

  // a is taken by value, so the caller's vector is left unchanged.
  static std::vector<std::string> joined(std::vector<std::string> a,
                                         const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  System engine;
};

// Without SetLogoVisible the overlay is skipped entirely. Only the scene end is logged, and the
// jitter keeps its 1 instead of being reset.
TEST_F(LogoOverlayTest, OffMakesOnlyTheSceneEndCall) {
  logo_jitter->x = 1;
  engine.Gfx_EndScene();
  EXPECT_EQ(calls(), std::vector<std::string>{format_call("Gfx_EndScene_e", kEngine)});
  EXPECT_EQ(logo_jitter->x, 1);
  EXPECT_EQ(logo_sprite->handle, kLogo);
}

TEST_F(LogoOverlayTest, AwayFromTheLogoItIsDrawnWhiteInTheCorner) {
  engine.SetLogoVisible(2);
  recording::set_mouse(10, 20);
  // The hit test is read by bit 0: set means outside. The logo is then coloured white and the
  // jitter reset to zero.
  recording::set_result("CColl_TextPoint_e", 1);  // outside
  engine.Gfx_EndScene();
  EXPECT_EQ(calls(), joined(frame_start(770, 560, 746, 548, 10, 20),
                            {format_call("Spr_SetColor_e", kLogo, 0xFFFFFFFFu, -1),
                             format_call("Gfx_EndScene_e", kEngine)}));
  EXPECT_EQ(logo_jitter->x, 0);
  EXPECT_EQ(logo_jitter->y, 0);
}

TEST_F(LogoOverlayTest, HoverTurnsItYellowAndShakesTheNextFrame) {
  engine.SetLogoVisible(1);
  recording::set_mouse(760, 560);
  // A queued result answers one call only, so the next frame's hit test can answer differently.
  recording::queue_result("CColl_TextPoint_e", 2);  // bit 0 clear: over the logo
  // The two draws from -2..2 become the jitter's x and y, which are used in the next frame.
  recording::queue_result("Random_Int_e", 1);
  recording::queue_result("Random_Int_e", -2);
  engine.Gfx_EndScene();
  EXPECT_EQ(calls(), joined(frame_start(770, 560, 746, 548, 760, 560),
                            {format_call("Spr_SetColor_e", kLogo, 0xFFFFFF00u, -1),
                             format_call("Random_Int_e", kEngine, -2, 2),
                             format_call("Random_Int_e", kEngine, -2, 2),
                             format_call("Input_KeyDown_e", kEngine, 1),
                             format_call("Gfx_EndScene_e", kEngine)}));
  EXPECT_EQ(logo_jitter->x, 1);
  EXPECT_EQ(logo_jitter->y, -2);

  // The jitter moves the drawing and the box; leaving the logo resets it.
  mark();
  recording::queue_result("CColl_TextPoint_e", 1);
  engine.Gfx_EndScene();
  EXPECT_EQ(calls(), joined(frame_start(771, 558, 747, 546, 760, 560),
                            {format_call("Spr_SetColor_e", kLogo, 0xFFFFFFFFu, -1),
                             format_call("Gfx_EndScene_e", kEngine)}));
  EXPECT_EQ(logo_jitter->x, 0);
  EXPECT_EQ(logo_jitter->y, 0);
  EXPECT_EQ(logo_sprite->hit_box.handle, kLogoBox) << "the box copy named the sprite's own box";
}

}  // namespace
