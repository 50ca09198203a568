// The engine object: states, the frame loop, the log, timer and random numbers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine_fixture.h"

using namespace plexa_test;

namespace {

// Counters shared with the callbacks below, reset just before System_Start_e so that only its
// calls count.
int g_frames = 0;
int g_renders = 0;
// Returns 0, 0, then 1, so the frame loop stops on the third call.
int32_t three_frames() { return ++g_frames >= 3; }
// The comma operator counts the call and returns 0.
int32_t count_render() { return ++g_renders, 0; }

// The handle is fetched per test but not initiated. TearDown shuts down and releases it even when
// no test initiated it.
class EngineStates : public ::testing::Test {
 protected:
  void TearDown() override {
    System_Shutdown_e(e);
    Release_e(e);
  }
  EngineHandle e = _Interface_Get();
};

TEST_F(EngineStates, OneEngineWhoeverAsks) {
  EXPECT_NE(e, 0u);
  EXPECT_EQ(_Interface_Get(), e);
}

TEST_F(EngineStates, StatesAreStoredAndReadBack) {
  struct Case {
    int state, value;
  };
  // Each state is set through the integer setter and read back through the handle getter, so
  // values are compared as uint32_t.
  for (Case c : {Case{PLEXA_WINDOWED, 1},
                 {PLEXA_ZBUFFER, 1},
                 {PLEXA_TEXTURE_FILTER, 0},
                 {PLEXA_USE_SOUND, 1},
                 {PLEXA_DONT_SUSPEND, 1},
                 {PLEXA_HIDE_MOUSE, 5},
                 {PLEXA_SHOW_SPLASH, 0},
                 {PLEXA_PARENT_WINDOW, 0x1234567},
                 {PLEXA_SCREEN_WIDTH, 2048},
                 {PLEXA_SCREEN_HEIGHT, 1024},
                 {PLEXA_SCREEN_BPP, 16},
                 {PLEXA_FX_VOLUME, 40},
                 {PLEXA_FPS, 60}}) {
    System_SetState_i(e, c.state, c.value);
    EXPECT_EQ(System_GetState_h(e, c.state), uint32_t(c.value)) << "state " << c.state;
  }
  System_SetState_b(e, PLEXA_WINDOWED, 0);
  EXPECT_EQ(System_GetState_h(e, PLEXA_WINDOWED), 0u);
  System_SetState_h(e, PLEXA_PARENT_WINDOW, 0x00C0FFEE);
  EXPECT_EQ(System_GetState_h(e, PLEXA_PARENT_WINDOW), 0x00C0FFEEu);
  System_SetState_f(e, PLEXA_FRAME_FUNC, three_frames);
  EXPECT_NE(System_GetState_h(e, PLEXA_FRAME_FUNC), 0u);
  System_SetState_f(e, PLEXA_RENDER_FUNC, nullptr);
  EXPECT_EQ(System_GetState_h(e, PLEXA_RENDER_FUNC), 0u);
  EXPECT_EQ(System_GetState_h(e, PLEXA_WINDOW), 0u);  // no window before the start
  // A handle that is not the engine's is ignored, so FPS stays at 60.
  System_SetState_i(0x1234, PLEXA_FPS, 5);            // another handle: ignored
  EXPECT_EQ(System_GetState_h(e, PLEXA_FPS), 60u);
  // After Release_e the same handle reads back default states, such as a width of 800.
  Release_e(e);
  EXPECT_EQ(System_GetState_h(e, PLEXA_SCREEN_WIDTH), 800u);  // back to the defaults
}

TEST_F(EngineStates, StartRunsTheFrameRoutineUntilItAnswersNonZero) {
  setenv("PLEXA_OFFSCREEN", "1", 1);
  // Start answers 0 before the engine is initiated.
  EXPECT_EQ(System_Start_e(e, 0), 0) << "not initiated";
  System_SetState_f(e, PLEXA_FRAME_FUNC, three_frames);
  System_SetState_f(e, PLEXA_RENDER_FUNC, count_render);
  ASSERT_TRUE(System_Initiate_e(e, 0, 1));
  // Reset after Initiate, so three frames and two renders are expected: the third frame's non-zero
  // answer ends the loop before its render.
  g_frames = g_renders = 0;
  EXPECT_EQ(System_Start_e(e, 0), 1);
  EXPECT_EQ(g_frames, 3);
  EXPECT_EQ(g_renders, 2);  // not after the frame that ended the loop
  // No size states were set, so the engine runs at 800 x 600.
  EXPECT_EQ(System_GetWidth_e(e), 800);
  EXPECT_EQ(System_GetHeight_e(e), 600);
}

TEST_F(EngineStates, LogLinesGoToTheLogFile) {
  // The engine gets the path as GB18030 bytes but the file is opened by its UTF-8 name, so the
  // test passes only if both name the same file.
  const std::string log = temp_path("引擎.log");
  System_SetState_s(e, PLEXA_LOG_FILE, gbk(log).c_str());
  System_Log_e(e, "first line");
  System_Log_e(e, gbk("第二行").c_str());
  std::ifstream in(log, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Each Log call writes its text as given, followed by "\n".
  EXPECT_EQ(text.str(), "first line\n" + gbk("第二行") + "\n");
}

TEST_F(EngineStates, TimerAndRandomNumbers) {
  setenv("PLEXA_OFFSCREEN", "1", 1);
  ASSERT_TRUE(System_Initiate_e(e, 0, 1));
  const float t0 = Timer_GetTime_e(e);
  EXPECT_GE(t0, 0.0f);
  ASSERT_TRUE(Gfx_BeginScene_e(e, 0));
  Gfx_EndScene_e(e);
  EXPECT_GE(Timer_GetDelta_e(e), 0.0f);
  EXPECT_GE(Timer_GetTime_e(e), t0);
  // r + 2 maps -2..2 onto indexes 0..4. With 500 draws, a value never seen points to an end that
  // is left out.
  bool seen[5] = {};
  for (int i = 0; i < 500; ++i) {
    const int r = Random_Int_e(e, -2, 2);
    ASSERT_GE(r, -2);
    ASSERT_LE(r, 2);
    seen[r + 2] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s) << "both ends included";
  Random_Seed_e(e);
  for (int i = 0; i < 100; ++i) {
    const float f = Random_Float_e(e, 1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
  }
  // Equal bounds give that one value.
  EXPECT_EQ(Random_Int_e(e, 7, 7), 7);
}

TEST_F(EngineStates, KeyNames) {
  struct Case {
    int key;
    const char* name;
  };
  // The 0xFF code expects "?" as its name.
  for (Case c : {Case{0x01, "Left Mouse Button"},
                 {0x25, "Left Arrow"},
                 {'A', "A"},
                 {'7', "7"},
                 {0x70, "F1"},
                 {0x7B, "F12"},
                 {0x1B, "Escape"},
                 {0xFF, "?"}})
    EXPECT_STREQ(System_Input_GetKeyName(e, c.key), c.name) << c.key;
}

}  // namespace
