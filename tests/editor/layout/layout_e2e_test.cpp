// Plankard end to end under the X server of the test run: the real program in
// a program folder of its own (with its System.ini), the background menu's
// 保存布局 and 打开布局 chosen with real clicks and keys, the file dialog typed
// into, the message boxes read from stderr and closed with Return.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/layout_file.h"
#include "editor/layout_parse.h"
#include "platform/text.h"
#include "read_only_folder.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace test_support;

namespace {

constexpr const char* kDefaultKey = "qx_vault_mrk_zp";
constexpr uint32_t kBackgroundRgb = 0x208040;  // background_640x480.png
constexpr uint32_t kCanvasGrey = 0x808080;     // the canvas without a background

struct Record {
  std::string image_path, text;
  int32_t x, y, width, height;
};

// The records of a layout file, decrypted with the default key text: the
// header (its path and canvas size), then the items.
std::vector<Record> file_records(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string plain = layout::decrypt_layout_file(bytes, kDefaultKey);
  const layout::LayoutRecords parsed = layout::parse_layout_text(plain);
  std::vector<Record> records;
  if (parsed.header) {
    records.push_back({std::string(parsed.header->image_path), "", 0, 0, parsed.header->width,
                       parsed.header->height});
  }
  for (const layout::LayoutRecord& r : parsed.items) {
    records.push_back(
        {std::string(r.image_path), std::string(r.text), r.x, r.y, r.width, r.height});
  }
  return records;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A copy of the program in a folder of its own: its System.ini and layouts
// belong to this test alone.
class ProgramFolder {
 public:
  ProgramFolder() : folder_("layout_e2e") {
    fs::copy_file(PLANKARD_PROGRAM, program());
    fs::create_symlink(PLEXA_LIBRARY, folder_.file(fs::path(PLEXA_LIBRARY).filename()));
    fs::create_directory(layouts());
    fs::copy_file(std::string(LAYOUT_TEST_DATA_DIR) + "/background_640x480.png", background());
    folder_.write("System.ini", "[Main]\n项目位置=" + layouts() + "\n");
  }
  std::string program() const { return folder_.file("plankard"); }
  std::string layouts() const { return folder_.file("layouts"); }
  std::string background() const { return folder_.file("bg.png"); }
  std::string file(const std::string& name) const { return folder_.file(name); }

 private:
  TempFolder folder_;
};

// One run of the editor, found on the screen.
class Editor {
 public:
  Editor(const ProgramFolder& folder, const std::vector<std::string>& args = {}) {
    child_ = ChildProcess::start(folder.program(), args, {"SDL_AUDIODRIVER=dummy"});
    if (!child_) return;
    window_ = find_window("Plankard v0.2");
    if (auto rect = window_ ? window_rect(window_) : std::nullopt) client_ = *rect;
    // The engine's first frame: the background, or the canvas grey without one.
    wait_until([this] {
      const uint32_t pixel = canvas_pixel(600, 400);
      return pixel == kBackgroundRgb || pixel == kCanvasGrey;
    });
  }
  bool started() const { return child_ && window_ != 0; }

  // Canvas pixels to the screen: the canvas sits 3 pixels inside the client area.
  int screen_x(int canvas_x) const { return client_.x + 3 + canvas_x; }
  int screen_y(int canvas_y) const { return client_.y + 3 + canvas_y; }
  uint32_t canvas_pixel(int x, int y) const {
    return read_pixel(screen_x(x), screen_y(y)).value_or(0);
  }

  // Draws a text box with the left button, slowly enough for the 30 ms tick.
  void drag(int from_x, int from_y, int to_x, int to_y) {
    move_pointer(screen_x(from_x), screen_y(from_y));
    pause_ms(150);
    press_button(1);
    pause_ms(150);
    for (int step = 1; step <= 5; ++step) {
      move_pointer(screen_x(from_x + (to_x - from_x) * step / 5),
                   screen_y(from_y + (to_y - from_y) * step / 5));
      pause_ms(60);
    }
    pause_ms(150);
    release_button(1);
    pause_ms(200);
  }

  // Right-click on the empty canvas, then an entry of the background menu
  // (清除背景精灵, separator, 打开布局, 保存布局) and wait for its dialog. The
  // button is held over a few ticks, as the editing loop polls it every 30 ms;
  // a try whose menu or dialog does not come up is closed and made again.
  bool choose_from_background_menu(int entry_number, const std::string& dialog_title) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      move_pointer(screen_x(600), screen_y(400));
      pause_ms(200);
      press_button(3);
      pause_ms(120);
      release_button(3);
      if (!child_->wait_for_line("popup menu [背景菜单]", milliseconds(2000))) continue;
      wait_until([this] { return menu_shown(); }, milliseconds(2000));
      // The toolkit grabs the keyboard for the menu just after showing it, and
      // no client can see a grab without taking it.
      pause_ms(100);
      std::string presses;
      for (int i = 0; i < entry_number; ++i) presses += "Down ";
      keys(presses + "Return");
      if (child_->wait_for_line("file dialog [" + dialog_title + "]", milliseconds(3000)) &&
          (dialog_ = wait_for_focus(dialog_title))) {
        dialog_title_ = dialog_title;
        return true;
      }
      keys("Escape");
      wait_until([&] { return !menu_shown() && find_windows(dialog_title).empty(); });
    }
    return false;
  }

  // A popup menu at the cursor: a window beside the editor's that covers the
  // point just below and right of where the right button was pressed.
  bool menu_shown() const {
    const int x = screen_x(600) + 4, y = screen_y(400) + 4;
    for (uint32_t w : top_level_windows()) {
      if (w == window_) continue;
      auto r = window_rect(w);
      if (r && x >= r->x && x < r->x + r->width && y >= r->y && y < r->y + r->height) return true;
    }
    return false;
  }

  // Replaces the name the dialog offers with name and confirms.
  void answer_dialog(const std::string& name) {
    press_key("Control_L");
    keys("a");
    release_key("Control_L");
    type_text(name);
    keys("Return");
  }

  void save_as(const std::string& name) {
    ASSERT_TRUE(choose_from_background_menu(3, "保存布局文件"));
    answer_dialog(name);
  }
  void open(const std::string& name) {
    ASSERT_TRUE(choose_from_background_menu(2, "打开布局文件"));
    answer_dialog(name);
    ASSERT_TRUE(wait_until([this] { return find_windows(dialog_title_).empty(); }));
  }
  // Leaves the dialog without a choice.
  void cancel_dialog() {
    keys("Escape");
    ASSERT_TRUE(wait_until([this] { return find_windows(dialog_title_).empty(); }));
  }

  // The dialog asks before replacing a file: Yes, its default button.
  bool confirm_replace() {
    if (!child_->wait_for_line("file dialog box [保存布局文件]", milliseconds(5000))) return false;
    if (!wait_for_focus("保存布局文件", dialog_)) return false;
    keys("Return");
    return true;
  }

  // The next message box line, closed with Return once the box has the keyboard.
  std::string message_box() {
    auto line = child_->wait_for_line("message box [", milliseconds(5000));
    if (!line) return "(no message box)";
    const size_t open = line->find("message box [") + 13;
    const std::string caption = line->substr(open, line->find(']', open) - open);
    const uint32_t box = wait_for_focus(caption);
    keys("Return");
    wait_until([&] { return !window_viewable(box); });
    return line->substr(line->find("message box ["));
  }

 private:
  std::unique_ptr<ChildProcess> child_;
  uint32_t window_ = 0;
  Rect client_;
  uint32_t dialog_ = 0;  // the file dialog last shown, and its title
  std::string dialog_title_;
};

}  // namespace

TEST(LayoutEndToEnd, SaveThroughTheMenuThenOpenInAFreshEditor) {
  ProgramFolder folder;
  Record box{};
  {
    Editor editor(folder, {folder.background()});
    ASSERT_TRUE(editor.started());
    editor.drag(60, 60, 200, 140);
    // A bare name: the dialog starts in the folder of System.ini and adds .rzlay.
    editor.save_as("saved");
    EXPECT_EQ(editor.message_box(), "message box [成功] 保存成功!");
    const std::vector<Record> records = file_records(folder.layouts() + "/saved.rzlay");
    std::string listing;
    for (const auto& entry : fs::recursive_directory_iterator(folder.file("")))
      listing += entry.path().string() + "\n";
    ASSERT_EQ(records.size(), 2u) << listing;
    EXPECT_EQ(records[0].image_path, folder.background());
    EXPECT_EQ(records[0].width, 640);
    EXPECT_EQ(records[0].height, 480);
    box = records[1];
    EXPECT_EQ(box.image_path, "");
    EXPECT_GT(box.width, 50);
    EXPECT_GT(box.height, 30);
  }

  Editor fresh(folder);
  ASSERT_TRUE(fresh.started());
  const int inside_x = box.x + box.width / 2, inside_y = box.y + box.height / 2 + 6;
  EXPECT_NE(fresh.canvas_pixel(400, 300), kBackgroundRgb);
  fresh.open("saved.rzlay");
  // The background and the text box are back on the canvas: the box's backing
  // darkens the background under it.
  EXPECT_TRUE(wait_until([&] { return fresh.canvas_pixel(400, 300) == kBackgroundRgb; }));
  const uint32_t in_box = fresh.canvas_pixel(inside_x, inside_y);
  EXPECT_NE(in_box, kBackgroundRgb);
  EXPECT_LT((in_box >> 8) & 0xFF, 0x80) << std::hex << in_box;

  // A cancelled open changes nothing; saving again writes the same layout.
  ASSERT_TRUE(fresh.choose_from_background_menu(2, "打开布局文件"));
  fresh.cancel_dialog();
  fresh.save_as("again");
  EXPECT_EQ(fresh.message_box(), "message box [成功] 保存成功!");
  EXPECT_EQ(file_bytes(folder.layouts() + "/again.rzlay"),
            file_bytes(folder.layouts() + "/saved.rzlay"));
}

// A folder that takes no new file: the file already there is written in place,
// a new one cannot be made.
TEST(LayoutEndToEnd, SaveIntoAReadOnlyFolderWritesTheFileThereButMakesNoNewOne) {
  ProgramFolder folder;
  const std::string locked = folder.file("locked");
  fs::create_directory(locked);
  { std::ofstream(locked + "/old.rzlay") << "old layout"; }
  ReadOnlyFolder read_only(locked);
  if (!read_only.works()) GTEST_SKIP() << "this file system lets the test write anyway";

  Editor editor(folder);
  ASSERT_TRUE(editor.started());
  editor.save_as(locked + "/old.rzlay");
  ASSERT_TRUE(editor.confirm_replace());
  EXPECT_EQ(editor.message_box(), "message box [成功] 保存成功!");
  EXPECT_EQ(file_records(locked + "/old.rzlay").size(), 1u);  // the header of an empty layout
  editor.save_as(locked + "/new.rzlay");
  EXPECT_EQ(editor.message_box(), "message box [失败] 保存失败!");
  EXPECT_FALSE(fs::exists(locked + "/new.rzlay"));
}

// Choosing a FIFO returns at once (nothing is read from it) and the editor goes on.
TEST(LayoutEndToEnd, OpeningAFifoReturnsAtOnce) {
  ProgramFolder folder;
  ASSERT_EQ(::mkfifo((folder.layouts() + "/pipe.rzlay").c_str(), 0644), 0);
  Editor editor(folder);
  ASSERT_TRUE(editor.started());
  editor.open("pipe.rzlay");
  editor.save_as("after");
  EXPECT_EQ(editor.message_box(), "message box [成功] 保存成功!");
}

// A backslash is part of a name: saving as a\b.rzlay makes that file and leaves
// a/b.rzlay alone; the dialog has nothing to replace.
TEST(LayoutEndToEnd, SaveAsANameWithABackslashLeavesTheFolderOfThatNameAlone) {
  ProgramFolder folder;
  fs::create_directory(folder.layouts() + "/a");
  { std::ofstream(folder.layouts() + "/a/b.rzlay") << "old layout"; }
  Editor editor(folder);
  ASSERT_TRUE(editor.started());
  editor.save_as("a\\b.rzlay");
  EXPECT_EQ(editor.message_box(), "message box [成功] 保存成功!");
  EXPECT_EQ(file_bytes(folder.layouts() + "/a/b.rzlay"), "old layout");
  EXPECT_EQ(file_records(folder.layouts() + "/a\\b.rzlay").size(), 1u);
}
