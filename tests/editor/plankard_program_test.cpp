// The plankard program as a user starts it: with an image on the command line,
// with a file dropped on its canvas, read back from the screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "png_writer.h"
#include "test_support.h"

using namespace test_support;

namespace {

constexpr const char* kTitle = "Plankard v0.2";

class PlankardProgram : public ::testing::Test {
 protected:
  void TearDown() override {
    if (program_) program_->kill();
  }

  // Starts the program and waits for its window and its first frame, which
  // shows first_colour at the canvas's origin; the canvas picture box sits at
  // (3, 3) of the client area (frame at 2, 2; canvas at 1, 1 in it).
  void start(const std::vector<std::string>& args, uint32_t first_colour) {
    move_pointer(0, 0);
    program_ = ChildProcess::start(PLANKARD_PATH, args);
    ASSERT_TRUE(program_);
    window_ = find_window(kTitle);
    ASSERT_NE(window_, 0u) << "no window " << kTitle;
    const std::optional<Rect> client = window_rect(window_);
    ASSERT_TRUE(client);
    canvas_x_ = client->x + 3;
    canvas_y_ = client->y + 3;
    wait_until([&] { return near_colour(canvas_pixel(0, 0), first_colour); });
  }

  std::optional<uint32_t> canvas_pixel(int x, int y) {
    return read_pixel(canvas_x_ + x, canvas_y_ + y);
  }

  TempFolder folder_{"plankard_program"};
  std::unique_ptr<ChildProcess> program_;
  uint32_t window_ = 0;
  int canvas_x_ = 0, canvas_y_ = 0;
};

TEST_F(PlankardProgram, AnImageOnTheCommandLineIsTheBackgroundAndSizesTheCanvas) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const std::string path = folder_.file("my image.png");
  ASSERT_TRUE(test_png::write_solid(path, 120, 90, 0xFF10C020));
  const std::vector<Case> cases = {
      {"one argument with a blank", {path}},
      {"unquoted: two arguments joined by one blank", {folder_.file("my"), "image.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.args, 0x10C020);
    EXPECT_TRUE(near_colour(canvas_pixel(0, 0), 0x10C020));
    EXPECT_TRUE(near_colour(canvas_pixel(119, 89), 0x10C020));
    // Past the picture box's new size the frame shows, not the engine.
    EXPECT_FALSE(near_colour(canvas_pixel(124, 60), 0x10C020));
    EXPECT_FALSE(near_colour(canvas_pixel(60, 94), 0x10C020));
    program_->kill();
  }
}

TEST_F(PlankardProgram, WithoutArgumentsTheWholeCanvasIsTheGreyClear) {
  start({}, 0x808080);
  EXPECT_TRUE(near_colour(canvas_pixel(0, 0), 0x808080));
  EXPECT_TRUE(near_colour(canvas_pixel(600, 480), 0x808080));
}

TEST_F(PlankardProgram, ADroppedImageBecomesAnItemAtTheOriginOverTheBackground) {
  const std::string background = folder_.file("background.png");
  const std::string dropped = folder_.file("dropped.png");
  const std::string not_an_image = folder_.file("notes.txt");
  ASSERT_TRUE(test_png::write_solid(background, 300, 200, 0xFFC02010));
  ASSERT_TRUE(test_png::write_solid(dropped, 40, 30, 0xFF1020C0));
  ASSERT_TRUE(folder_.write("notes.txt", "no image"));
  start({background}, 0xC02010);

  ASSERT_TRUE(drop_files(window_, canvas_x_ + 150, canvas_y_ + 150, {not_an_image}));
  pause_ms(300);  // nothing is to change, which no event tells: some ticks' time to show it did not
  EXPECT_TRUE(near_colour(canvas_pixel(10, 10), 0xC02010));

  ASSERT_TRUE(drop_files(window_, canvas_x_ + 150, canvas_y_ + 150, {dropped}));
  wait_until([&] { return near_colour(canvas_pixel(10, 10), 0x1020C0); });
  EXPECT_TRUE(near_colour(canvas_pixel(10, 10), 0x1020C0));
  EXPECT_TRUE(near_colour(canvas_pixel(39, 29), 0x1020C0));
  EXPECT_TRUE(near_colour(canvas_pixel(45, 35), 0xC02010));
}

}  // namespace
