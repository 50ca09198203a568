// Opening a layout against the recording engine: the engine calls that the
// item records make, one by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/layout_io.h"
#include "editor/model.h"
#include "editor/program.h"
#include "recording_client.h"

namespace {

class LayoutEngineCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    recording::reset();
    init_editor_program();
  }
  void TearDown() override { exit_editor_program(); }

  // The texture loads and the sprites made over textures, in call order.
  static std::vector<std::string> loads_and_sprites() {
    std::vector<std::string> calls;
    for (const std::string& line : recording::log()) {
      if (line.rfind("Texture_Load_e(", 0) == 0 || line.rfind("Spr_Interface_Get(", 0) == 0)
        calls.push_back(line);
    }
    return calls;
  }
};

// Records naming one file load it once each, and each item keeps the handle
// of its own load; a record whose load fails is dropped alone.
TEST_F(LayoutEngineCalls, EveryImageRecordLoadsItsOwnTexture) {
  for (uint32_t handle : {7u, 8u, 0u, 9u}) recording::queue_result("Texture_Load_e", handle);
  recording::set_result("Texture_GetWidth_e", 48);
  recording::set_result("Texture_GetHeight_e", 32);
  layout::LayoutRecords records;
  records.items = {{.image_path = "a.png", .x = 1},
                   {.image_path = "a.png", .x = 2},
                   {.image_path = "gone.png", .x = 3},
                   {.text = "words", .width = 5, .height = 5},
                   {.image_path = "a.png", .x = 4}};
  layout::apply_layout_records(records);

  using recording::format_call;
  auto load = [](const char* path) { return format_call("Texture_Load_e", 0u, path, 0u); };
  auto sprite = [](uint32_t texture, float w, float h) {
    return format_call("Spr_Interface_Get", texture, 0.f, 0.f, w, h);
  };
  EXPECT_EQ(loads_and_sprites(),
            (std::vector<std::string>{load("a.png"), sprite(7, 48, 32), load("a.png"),
                                      sprite(8, 48, 32), load("gone.png"), sprite(0, 0, 0),
                                      load("a.png"), sprite(9, 48, 32)}));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2].text, "words");
  EXPECT_EQ(items[3].rect.x, 4);
}

}  // namespace
