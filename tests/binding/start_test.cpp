// Engine start: the exact states sent for a settings record, and what is written back.
#include <functional>

#include "binding/engine_settings.h"
#include "binding/logo_image.h"
#include "binding/system.h"
#include "binding_fixture.h"
#include "platform/text.h"

namespace {

// Routines with distinct addresses, so each f(...) expectation can tell which routine was sent for
// which state.
int32_t frame() { return 0; }
int32_t render() { return 0; }
int32_t on_exit() { return 0; }
int32_t focus_lost() { return 0; }
int32_t focus_gain() { return 0; }
int32_t gfx_restore() { return 0; }

constexpr EngineHandle kEngine = 7;
// The title StartFromSettings sends, and writes back, when the settings give none.
const char* const kDefaultTitle = "Plexa Engine - https://plankard.example/";

// One helper per System_SetState_ variant, named by its suffix letter, each formatting the call on
// kEngine as the recording prints it.
std::string b(int32_t state, int32_t value) {
  return format_call("System_SetState_b", kEngine, state, value);
}
std::string i(int32_t state, int32_t value) {
  return format_call("System_SetState_i", kEngine, state, value);
}
std::string s(int32_t state, const char* value) {
  return format_call("System_SetState_s", kEngine, state, value);
}
std::string f(int32_t state, EngineRoutine value) {
  return format_call("System_SetState_f", kEngine, state, value);
}
std::string h(int32_t state, uint32_t value) {
  return format_call("System_SetState_h", kEngine, state, value);
}

// One settings record. fill changes a default EngineSettings after frame_routine is set, and
// windowed goes to StartFromSettings. states lists the expected SetState calls, and audio_enabled
// is the value the global must hold afterwards.
struct StartCase {
  const char* name;
  std::function<void(EngineSettings&)> fill;
  bool windowed;
  std::vector<std::string> states;  // every state call, in order
  int32_t audio_enabled;
};

class StartFromSettingsTest : public BindingTest,
                              public ::testing::WithParamInterface<StartCase> {};

// Every start records _Interface_Get, then the case's states, then System_Initiate_e with 0 and 1
// when no last arguments are given. It then loads the logo image from memory into a texture and
// builds a 48 x 48 sprite with a matching hit box, with its hot spot at 24, 15.
TEST_P(StartFromSettingsTest, SendsStatesInOrderThenInitiatesAndLoadsTheLogo) {
  const StartCase& c = GetParam();
  recording::set_result("_Interface_Get", kEngine);
  recording::set_result("Texture_Load_c_e", 40u);
  recording::set_result("Spr_Interface_Get", 41u);
  recording::set_result("CCollision_e", 42u);

  EngineSettings settings;
  settings.frame_routine = frame;
  c.fill(settings);
  System engine;
  // The returned handle and the stored one both come from _Interface_Get.
  EXPECT_EQ(engine.StartFromSettings(settings, c.windowed), kEngine);
  EXPECT_EQ(engine.handle, kEngine);

  std::vector<std::string> expected = {format_call("_Interface_Get")};
  expected.insert(expected.end(), c.states.begin(), c.states.end());
  std::vector<std::string> tail = {format_call("System_Initiate_e", kEngine, 0, 1),
                                   format_call("Texture_Load_c_e", kEngine, recording::Raw{"ptr"},
                                               static_cast<int32_t>(kLogoImageSize), 0u),
                                   format_call("Spr_Interface_Get", 40u, 0.f, 0.f, 48.f, 48.f),
                                   format_call("_Interface_Get"),
                                   format_call("CCollision_e", kEngine, 0.f, 0.f, 48.f, 48.f),
                                   format_call("Spr_SetHotSpot_e", 41u, 24.f, 15.f)};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(audio_enabled, c.audio_enabled);

  // The bytes sent to Texture_Load_c_e are exactly logo_image(), with kLogoImageSize as their
  // length. The texture, sprite and box made from them are kept in logo_texture and logo_sprite.
  EXPECT_EQ(recording::last_data(), logo_image());
  EXPECT_EQ(logo_texture->handle, 40u);
  EXPECT_EQ(logo_sprite->handle, 41u);
  EXPECT_EQ(logo_sprite->hit_box.handle, 42u);
  EXPECT_EQ(logo_sprite->engine_handle, kEngine);
}

// With only frame_routine and a parent window, the defaults show: the missing render routine goes
// as nullptr on state 9, and the default title and 800 x 600 are sent. Windowed true becomes 1 on
// state 1. When the parent window is 0, state 16 is not sent at all, as SwitchesOtherThanOne
// shows. The last lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Records, StartFromSettingsTest,
    ::testing::Values(StartCase{"OnlyFrameAndParent",
                                [](EngineSettings& st) { st.parent_window = 0x2a0001; },
                                true,
                                {h(16, 0x2a0001), b(4, 0), f(8, frame), f(9, nullptr),
                                 s(27, kDefaultTitle), i(17, 800), i(18, 600), b(6, 0), b(7, 0),
                                 b(1, 1)},
                                0},
                      StartCase{"EverythingSet",
                                [](EngineSettings& st) {
                                  // hide_mouse 5 goes through unchanged as b(6, 5), and windowed
                                  // false gives b(1, 0). The order of the states comes from
                                  // StartFromSettings, not from the order the fields are set here.
                                  st.hide_mouse = 5;
                                  // The expected title is built with the same GBK call, so the
                                  // test compares texts without spelling out their bytes.
                                  st.title = GBK("标题");
                                  st.fps = 60;
                                  st.screen_width = 320;
                                  st.screen_height = 200;
                                  // icon and log_file add states 26 and 29 only when set; the
                                  // first case sends neither.
                                  st.icon = "app.ico";
                                  st.parent_window = 9;
                                  st.screen_bpp = 32;
                                  // Compared with the first case, these switches at 1 add b(5, 1)
                                  // and b(2, 1) and turn b(4, 0) into b(4, 1). use_sound 1 also
                                  // sets audio_enabled to 1.
                                  st.dont_suspend = 1;
                                  st.use_sound = 1;
                                  st.zbuffer = 1;
                                  st.no_texture_filter = 1;
                                  st.log_file = "engine.log";
                                  // Each routine set here adds its own f state; the first case
                                  // shows that, apart from the frame and render routines, unset
                                  // routines send nothing.
                                  st.render_routine = render;
                                  st.exit_routine = on_exit;
                                  st.focus_lost_routine = focus_lost;
                                  st.focus_gain_routine = focus_gain;
                                  st.gfx_restore_routine = gfx_restore;
                                },
                                false,
                                {i(24, 60),
                                 s(29, "engine.log"),
                                 f(13, on_exit),
                                 b(5, 1),
                                 i(19, 32),
                                 h(16, 9),
                                 f(10, focus_lost),
                                 f(11, focus_gain),
                                 b(2, 1),
                                 s(26, "app.ico"),
                                 f(12, gfx_restore),
                                 b(3, 0),
                                 b(4, 1),
                                 f(8, frame),
                                 f(9, render),
                                 s(27, GBK("标题").c_str()),
                                 i(17, 320),
                                 i(18, 200),
                                 b(6, 5),
                                 b(7, 0),
                                 b(1, 0)},
                                1},
                      // Only exactly 1 switches these on; use_sound 2 is sound off.
                      StartCase{"SwitchesOtherThanOne",
                                [](EngineSettings& st) {
                                  // With every switch at 2, the states equal the first case's
                                  // without the parent window, so 2 counts as off for each switch.
                                  st.use_sound = 2;
                                  st.dont_suspend = 2;
                                  st.zbuffer = 2;
                                  st.no_texture_filter = 2;
                                },
                                true,
                                {b(4, 0), f(8, frame), f(9, nullptr), s(27, kDefaultTitle),
                                 i(17, 800), i(18, 600), b(6, 0), b(7, 0), b(1, 1)},
                                0}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// StartFromSettings writes the values it used back into the record: 800, 600 and the default
// title. Given values, such as a title or a width of 32, stay, and only the missing height is
// filled in.
TEST_F(BindingTest, StartWritesDefaultsBackAndKeepsAGivenTitle) {
  System engine;
  EngineSettings defaults;
  defaults.frame_routine = frame;
  engine.StartFromSettings(defaults, true);
  EXPECT_EQ(defaults.screen_width, 800);
  EXPECT_EQ(defaults.screen_height, 600);
  EXPECT_EQ(defaults.title, kDefaultTitle);

  EngineSettings given;
  given.frame_routine = frame;
  given.title = "Mine";
  given.screen_width = 32;
  // The last two arguments reach System_Initiate_e in place of the default 0 and 1.
  engine.StartFromSettings(given, true, 3, 4);
  EXPECT_EQ(given.title, "Mine");
  EXPECT_EQ(given.screen_width, 32);
  EXPECT_EQ(given.screen_height, 600);
  // Each start here records 16 calls: _Interface_Get, 9 states, Initiate and 5 logo calls. So the
  // second start's Initiate is sixth from the end.
  EXPECT_EQ(calls().size(), 2 * 16u) << "a second start sends its own states again";
  EXPECT_EQ(calls()[calls().size() - 6], format_call("System_Initiate_e", 0u, 3, 4));
}

}  // namespace
