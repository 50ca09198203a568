// The editor given a hostile picture on its command line: a PNG whose chunk
// runs past the end of the file, or a picture of a few kilobytes at the size
// limit. Either way its window comes up showing the canvas, and the program's
// peak memory stays within one copy of the largest picture.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "hostile_images.h"
#include "peak_memory.h"
#include "test_support.h"

using namespace test_support;

namespace {

constexpr const char* kTitle = "Plankard v0.2";
constexpr long kPictureMib = 1024;  // 16384 x 16384 ARGB, the largest picture
constexpr long kRoomMib = 200;
// Long enough for a loaded machine: the guard against a load that never ends.
constexpr milliseconds kHangGuard{60000};

using test_support::peak_mib;

struct Case {
  hostile_images::Sample sample;
  uint32_t canvas_rgb;  // the canvas's first pixel once the picture is handled
};

TEST(PlankardHostileImage, ThePictureOnTheCommandLineEndsWithinOneCopyOfTheLargest) {
  std::vector<Case> cases;
  for (auto& sample : hostile_images::chunks_past_end())
    cases.push_back({std::move(sample), 0x808080});
  for (auto& sample : hostile_images::at_the_limit()) {
    const uint32_t rgb = sample.name.rfind("PNG", 0) == 0 ? 0x606060 : 0x2060A0;
    cases.push_back({std::move(sample), rgb});
  }
  TempFolder folder("plankard_hostile");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample.name);
    const std::string path = folder.file("picture");
    ASSERT_TRUE(folder.write("picture", std::string(c.sample.bytes.begin(), c.sample.bytes.end())));
    move_pointer(0, 0);
    const auto started = std::chrono::steady_clock::now();
    auto program = ChildProcess::start(PLANKARD_PATH, {path});
    ASSERT_TRUE(program);
    const uint32_t window = find_window(kTitle, kHangGuard);
    ASSERT_NE(window, 0u) << "no window " << kTitle;
    const std::optional<Rect> client = window_rect(window);
    ASSERT_TRUE(client);
    EXPECT_TRUE(wait_until(
        [&] { return near_colour(read_pixel(client->x + 3, client->y + 3), c.canvas_rgb); },
        kHangGuard))
        << "the canvas never showed the picture (or the grey of none)";
    const long peak = peak_mib(program->pid());
    EXPECT_LT(peak, kPictureMib + kRoomMib);
    std::printf(
        "%s: the canvas up %lld ms after the start, %ld MiB at the peak\n", c.sample.name.c_str(),
        static_cast<long long>(
            std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - started)
                .count()),
        peak);
    EXPECT_TRUE(program->running());
    program->kill();
  }
}

}  // namespace
