// Saving and opening layouts on the real editor window and the real engine
// (both off the screen): the plain text built from the model, and the model
// rebuilt from a file's records.
#include "editor/layout_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "binding/globals.h"
#include "editor/item_commands.h"
#include "editor/layout_file.h"
#include "editor/layout_settings.h"
#include "editor/model.h"
#include "editor/program.h"
#include "editor/window.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "read_only_folder.h"
#include "record_text.h"

namespace fs = std::filesystem;
using platform::Text;

namespace {

using layout_test::kEnd;
using layout_test::kSep;
using layout_test::record;

struct Shape {
  Text image_path;
  Text text;
  ItemRect rect;
  int32_t is_image;
  int32_t border_hidden;
};

bool operator==(const ItemRect& a, const ItemRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::vector<Shape> item_shapes() {
  std::vector<Shape> shapes;
  for (const LayoutItem& item : items) {
    shapes.push_back({item.image_path, item.text, item.rect, item.is_image, item.border_hidden});
  }
  return shapes;
}

void expect_shapes(const std::vector<Shape>& expected) {
  std::vector<Shape> actual = item_shapes();
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i + 1));
    EXPECT_EQ(actual[i].image_path, expected[i].image_path);
    EXPECT_EQ(actual[i].text, expected[i].text);
    EXPECT_TRUE(actual[i].rect == expected[i].rect)
        << actual[i].rect.x << "," << actual[i].rect.y << "," << actual[i].rect.width << ","
        << actual[i].rect.height;
    EXPECT_EQ(actual[i].is_image, expected[i].is_image);
    EXPECT_EQ(actual[i].border_hidden, expected[i].border_hidden);
  }
}

// A text box as the mouse road leaves it once drawn.
void add_text_item(const Text& text, ItemRect rect) {
  LayoutItem item;
  build_text_item_boxes(item);
  item.hit_box->SetPoint(static_cast<float>(rect.x), static_cast<float>(rect.y));
  finish_text_item(item);
  item.text = text;
  item.rect = rect;
  selected_index = append_item(item);
}

// An image item as a drop makes it, then moved to (x, y).
void add_image_item(const Text& path, int32_t x, int32_t y) {
  ASSERT_EQ(has_background, 1) << "the first image would become the background";
  const size_t before = items.size();
  open_image_file(path);
  ASSERT_EQ(items.size(), before + 1) << path;
  items.back().rect.x = x;
  items.back().rect.y = y;
}

Text data_file(const char* name) { return Text(LAYOUT_TEST_DATA_DIR) + "/" + name; }

class LayoutFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/layout_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    reset_editor_globals();
    clear_background();
  }
  void TearDown() override { fs::remove_all(folder_); }

  Text path(const std::string& name) const { return folder_ + "/" + name; }
  // A copy of a test image under a UTF-8 name; the path as the editor holds it (GBK).
  Text copy_of(const char* data_name, const std::string& utf8_name) const {
    const std::string native = folder_ + "/" + utf8_name;
    fs::copy_file(data_file(data_name), native, fs::copy_options::overwrite_existing);
    return platform::system_path(native);
  }
  void write_plain(const Text& file, const std::string& plain) const {
    ASSERT_TRUE(platform::write_file(file, layout::encrypt_layout_text(plain, layout_key_text())));
  }
  // Background, canvas and view as they stand, to compare before and after an open.
  std::string view_state() const {
    return std::to_string(has_background) + "|" + background_path + "|" +
           std::to_string(canvas_width) + "x" + std::to_string(canvas_height) + "|" +
           std::to_string(canvas_box().width()) + "x" + std::to_string(canvas_box().height()) +
           "|" + status_bar().pane_text(0) + "|" + std::to_string(hscroll_bar().maximum()) + "," +
           std::to_string(vscroll_bar().maximum());
  }

  std::string folder_;
};

}  // namespace

TEST_F(LayoutFilesTest, HeaderOnlyLayoutRoundTrip) {
  canvas_width = 800;
  canvas_height = 600;
  const std::string header = record("", "", "0", "0", "800", "600");
  EXPECT_EQ(layout::build_layout_text(), header);
  ASSERT_TRUE(layout::write_layout_file(path("empty.rzlay")));
  EXPECT_EQ(platform::read_file(path("empty.rzlay")).size(), 28u);

  // Something to undo: a background, another canvas size, an item, a scrolled view.
  open_image_file(data_file("background_640x480.png"));
  ASSERT_EQ(has_background, 1);
  add_text_item("x", {1, 2, 3, 4});
  hscroll_bar().set_position(5);
  const SpriteHandle old_background = background_sprite->GetHandle();

  layout::read_layout_file(path("empty.rzlay"));
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(has_background, 0);
  EXPECT_EQ(background_path, "");
  EXPECT_NE(background_sprite->GetHandle(), old_background);
  EXPECT_EQ(background_sprite->GetTexture(), 0u);
  EXPECT_EQ(canvas_box().width(), 800);
  EXPECT_EQ(canvas_box().height(), 600);
  EXPECT_EQ(canvas_width, 800);
  EXPECT_EQ(canvas_height, 600);
  EXPECT_EQ(status_bar().pane_text(0), "," + GBK("宽:800 高:600"));
  EXPECT_EQ(hscroll_bar().position(), 0);
  EXPECT_EQ(vscroll_bar().position(), 0);
  EXPECT_EQ(hscroll_bar().maximum(), std::max(0, 800 - hscroll_bar().width()));
}

TEST_F(LayoutFilesTest, ModelGivesTheKnownText) {
  canvas_width = 800;
  canvas_height = 600;
  add_text_item("Hi", {10, 20, 100, 30});
  // Only the path is written: a.png need not exist.
  LayoutItem image;
  image.image_path = "a.png";
  image.is_image = 1;
  image.border_hidden = 1;
  image.rect = {-5, 0, 64, 64};
  append_item(image);
  add_text_item("never dragged", {3, 4, 0, 0});
  add_text_item("negative width", {3, 4, -8, 9});

  const std::string text = layout::build_layout_text();
  EXPECT_EQ(text, record("", "", "0", "0", "800", "600") +
                      record("", "Hi", "10", "20", "100", "30") +
                      record("a.png", "", "-5", "0", "64", "64"));
  EXPECT_EQ(text.size(), 67u);
  const std::string file = layout::encrypt_layout_text(text, layout_key_text());
  EXPECT_EQ(file.size(), 92u);
  EXPECT_EQ(layout::decrypt_layout_file(file, layout_key_text()), text);
}

TEST_F(LayoutFilesTest, SaveThenOpenGivesTheSameList) {
  const Text background = copy_of("background_640x480.png", "背景.png");
  const Text red = copy_of("red_32x24.png", "red.png");
  const Text blue = copy_of("blue_20x10.png", "blue.png");
  open_image_file(background);
  add_text_item(GBK("第一"), {10, 20, 100, 30});
  items.back().border_hidden = 1;  // not stored: comes back shown
  items.back().blend_multiply = 1;
  add_image_item(red, -7, -3);
  items.back().blend_multiply = 1;
  add_text_item("zero width", {50, 50, 0, 12});
  add_text_item("flat", {-5, 5, 40, 0});
  add_text_item(
      "\x81\xC0"
      "B inside",
      {1, 1, 1, 1});  // C0 42 made of a trail byte and 'B'
  add_image_item(blue, 300, 200);
  ASSERT_TRUE(layout::write_layout_file(path("all.rzlay")));

  items.clear();
  selected_index = 0;
  clear_background();
  layout::read_layout_file(path("all.rzlay"));

  expect_shapes({
      {"", GBK("第一"), {10, 20, 100, 30}, 0, 0},
      {red, "", {-7, -3, 32, 24}, 1, 1},
      {"", "flat", {-5, 5, 40, 0}, 0, 0},
      {"",
       "\x81\xC0"
       "B inside",
       {1, 1, 1, 1},
       0,
       0},
      {blue, "", {300, 200, 20, 10}, 1, 1},
  });
  // The last text item is selected; an image item after it does not move the selection.
  EXPECT_EQ(selected_index, 4);
  for (const LayoutItem& item : items) EXPECT_EQ(item.blend_multiply, 0);

  // Text boxes are placed from their record, image items sprite over their whole texture.
  CColl& flat_box = *items[2].hit_box;
  EXPECT_EQ(flat_box.GetX(), -5);
  EXPECT_EQ(flat_box.GetY(), 5);
  EXPECT_EQ(flat_box.GetW(), 40);
  EXPECT_EQ(flat_box.GetH(), 0);
  EXPECT_EQ(items[0].sprite->GetTexture(), 0u);
  EXPECT_NE(items[1].sprite->GetTexture(), 0u);
  EXPECT_EQ(items[1].sprite->GetWidth(), 32);

  EXPECT_EQ(has_background, 1);
  EXPECT_EQ(background_path, background);
  EXPECT_NE(background_sprite->GetTexture(), 0u);
  EXPECT_EQ(canvas_width, 640);
  EXPECT_EQ(canvas_height, 480);
  EXPECT_EQ(status_bar().pane_text(0), background + "," + GBK("宽:640 高:480"));
  EXPECT_EQ(hscroll_bar().maximum(), std::max(0, 640 - hscroll_bar().width()));
  EXPECT_EQ(vscroll_bar().maximum(), std::max(0, 480 - vscroll_bar().height()));
}

// Image files are loaded again on opening: at their size now, and a file that
// no longer loads drops its item alone.
TEST_F(LayoutFilesTest, ItemImagesAreLoadedAgain) {
  open_image_file(data_file("background_640x480.png"));
  const Text resized = copy_of("red_32x24.png", "resized.png");
  const Text removed = copy_of("red_32x24.png", "removed.png");
  add_image_item(resized, 1, 2);
  add_image_item(removed, 3, 4);
  add_text_item("after", {5, 6, 7, 8});
  add_image_item(resized, 9, 10);
  ASSERT_TRUE(layout::write_layout_file(path("images.rzlay")));
  copy_of("blue_20x10.png", "resized.png");
  fs::remove(platform::native_path(removed));

  selected_index = 9;
  layout::read_layout_file(path("images.rzlay"));
  expect_shapes({{resized, "", {1, 2, 20, 10}, 1, 1},
                 {"", "after", {5, 6, 7, 8}, 0, 0},
                 {resized, "", {9, 10, 20, 10}, 1, 1}});
  EXPECT_EQ(selected_index, 2);
}

TEST_F(LayoutFilesTest, MissingBackgroundKeepsItsPath) {
  const Text background = copy_of("background_640x480.png", "gone.png");
  open_image_file(background);
  ASSERT_TRUE(layout::write_layout_file(path("bg.rzlay")));
  fs::remove(platform::native_path(background));
  clear_background();

  layout::read_layout_file(path("bg.rzlay"));
  EXPECT_EQ(has_background, 1);
  EXPECT_EQ(background_path, background);
  EXPECT_EQ(background_sprite->GetTexture(), 0u);
  Texture none;
  EXPECT_EQ(canvas_width, engine->Texture_GetWidth(none));
  EXPECT_EQ(canvas_height, engine->Texture_GetHeight(none));
  EXPECT_EQ(layout::build_layout_text().rfind(background + kSep, 0), 0u) << "saved again";
}

// Hand-made plain texts through a real file: what opening does with the
// records it reads (the reading itself is layout_parse_test's).
TEST_F(LayoutFilesTest, WhatOpeningDoesWithTheRecords) {
  struct Case {
    const char* name;
    std::string plain;
    std::string canvas;  // "" when the header must not be applied
    std::vector<Shape> shapes;
    int32_t selected;
  };
  const std::vector<Case> cases = {
      {"header without background", record("", "zz", "7", "9", "300", "200"), "300x200", {}, 7},
      {"canvas saved before any background", record("", "", "0", "0", "0", "0"), "0x0", {}, 7},
      {"first record without six fields: no header, items still load",
       "short" + kSep + "x" + kEnd + record("", "t", "1", "2", "3", "4"),
       "",
       {{"", "t", {1, 2, 3, 4}, 0, 0}},
       1},
      {"an image that does not load is dropped",
       record("", "", "0", "0", "10", "10") + record("/nonexistent/a.png", "", "1", "2", "3", "4"),
       "10x10",
       {},
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    items.clear();
    add_text_item("old", {1, 1, 1, 1});
    canvas_box().set_width(123);
    canvas_box().set_height(45);
    canvas_width = 123;
    canvas_height = 45;
    selected_index = 7;
    const std::string before = view_state();
    write_plain(path("case.rzlay"), c.plain);
    layout::read_layout_file(path("case.rzlay"));
    if (c.canvas.empty()) {
      EXPECT_EQ(view_state(), before);
    } else {
      EXPECT_EQ(std::to_string(canvas_width) + "x" + std::to_string(canvas_height), c.canvas);
      EXPECT_EQ(has_background, 0);
      EXPECT_EQ(background_path, "");
    }
    expect_shapes(c.shapes);
    EXPECT_EQ(selected_index, c.selected);
  }
}

// Header sizes the toolkit cannot hold: the canvas takes the nearest size it
// can (0 to 16777215 pixels), and canvas_width and canvas_height read that
// back, as they read back any size from the canvas.
TEST_F(LayoutFilesTest, HeaderSizesBeyondTheToolkitsRange) {
  constexpr int32_t kLargest = 16777215;
  struct Case {
    std::string width, height;
    int32_t canvas_width, canvas_height;
  };
  const std::vector<Case> cases = {
      {"2147483647", "2147483647", kLargest, kLargest},
      {"2147483646", "16777216", kLargest, kLargest},
      {"-2147483648", "-1", 0, 0},
      {"16777215", "640", kLargest, 640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width + " x " + c.height);
    write_plain(path("huge.rzlay"), record("", "", "0", "0", c.width, c.height) +
                                        record("", "after", "1", "2", "3", "4"));
    layout::read_layout_file(path("huge.rzlay"));
    EXPECT_EQ(canvas_box().width(), c.canvas_width);
    EXPECT_EQ(canvas_box().height(), c.canvas_height);
    EXPECT_EQ(canvas_width, c.canvas_width);
    EXPECT_EQ(canvas_height, c.canvas_height);
    EXPECT_EQ(status_bar().pane_text(0), "," + GBK("宽:") + std::to_string(c.canvas_width) + " " +
                                             GBK("高:") + std::to_string(c.canvas_height));
    EXPECT_EQ(items.size(), 1u);
  }
}

// Files that are no layout of this key: the items go, nothing else changes,
// nothing is shown.
TEST_F(LayoutFilesTest, FilesThatAreNoLayoutRemoveTheItemsOnly) {
  open_image_file(data_file("background_640x480.png"));
  add_text_item("kept?", {1, 2, 3, 4});
  ASSERT_TRUE(layout::write_layout_file(path("good.rzlay")));
  const std::string good = platform::read_file(path("good.rzlay"));

  struct Case {
    const char* name;
    std::string bytes;  // "-" for no file at all
  };
  const std::vector<Case> cases = {
      {"missing file", "-"},
      {"empty file", ""},
      {"another key text",
       layout::encrypt_layout_text(record("", "", "0", "0", "1", "1"), "another key")},
      {"not Base64", std::string("\x00\xFF\x80 binary\r\n\xED\x73", 13)},
      {"zero byte first", std::string(1, '\0') + good},
      {"three characters", good.substr(0, 3)},
  };
  const std::string before = view_state();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    add_text_item("old", {1, 1, 1, 1});
    const Text file = path("bad.rzlay");
    fs::remove(file);
    if (c.bytes != "-") {
      ASSERT_TRUE(platform::write_file(file, c.bytes));
    }
    layout::read_layout_file(file);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(view_state(), before);
  }
}

// A file cut short keeps its beginning: the records that are whole still load.
TEST_F(LayoutFilesTest, TruncatedFileLoadsItsWholeRecords) {
  canvas_width = 300;
  canvas_height = 200;
  add_text_item("one", {1, 2, 3, 4});
  add_text_item("two", {5, 6, 7, 8});
  const std::string plain = layout::build_layout_text();
  ASSERT_TRUE(layout::write_layout_file(path("cut.rzlay")));
  std::string bytes = platform::read_file(path("cut.rzlay"));
  // Cut inside the last record's text: 4 Base64 characters per 3 plain bytes.
  const size_t keep_plain = plain.rfind("two") + 1;
  ASSERT_TRUE(platform::write_file(path("cut.rzlay"), bytes.substr(0, keep_plain / 3 * 4)));
  items.clear();
  layout::read_layout_file(path("cut.rzlay"));
  expect_shapes({{"", "one", {1, 2, 3, 4}, 0, 0}});
  EXPECT_EQ(canvas_width, 300);
}

TEST_F(LayoutFilesTest, FailedWriteKeepsTheOldFile) {
  add_text_item("new", {1, 2, 3, 4});
  ASSERT_TRUE(platform::write_file(path("old.rzlay"), "old bytes"));
  EXPECT_FALSE(layout::write_layout_file(""));
  EXPECT_FALSE(layout::write_layout_file(path("no_such_folder/x.rzlay")));
  {
    // A folder that takes no new file (the file already there would be written in place).
    ReadOnlyFolder read_only(folder_);
    if (read_only.works()) {
      EXPECT_FALSE(layout::write_layout_file(path("new.rzlay")));
    }
  }
  EXPECT_FALSE(fs::exists(path("new.rzlay")));
  EXPECT_EQ(platform::read_file(path("old.rzlay")), "old bytes");
  ASSERT_EQ(items.size(), 1u);
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // The real toolkit and engine, drawing off the screen: no window of this
  // test can come between the end-to-end tests and their clicks.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("PLEXA_OFFSCREEN", "1", 1);
  platform::runtime_start(argc, argv);
  init_editor_program();
  if (!load_editor_window()) return 2;
  open_editor_window();
  const int result = RUN_ALL_TESTS();
  // The window goes before the toolkit's own end.
  unload_editor_window();
  exit_editor_program();
  std::fflush(nullptr);
  _exit(result);
}
