// Popup menus, message and input boxes and the file dialog, driven by real keys.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTimer>

#include <filesystem>
#include <thread>

#include "form_fixture.h"
#include "platform/files.h"
#include "platform/winapi.h"
#include "test_support.h"

namespace platform_test {
namespace {

using namespace test_support;

// A popup menu: a top-level window beside the form's.
std::optional<uint32_t> shown_menu(uint32_t form_window) {
  for (uint32_t w : top_level_windows())
    if (w != form_window) return w;
  return std::nullopt;
}

// The toolkit grabs the keyboard for a menu just after showing it, and no
// client can see a grab without taking it.
void let_the_menu_grab_the_keyboard() { pause_ms(100); }

// Runs input(window) on another thread once a window of that title has the
// keyboard (the toolkit is inside a modal loop on this one); joined on destruction.
class WhenShown {
 public:
  WhenShown(std::string title, std::function<void(uint32_t)> input)
      : thread_([title = std::move(title), input = std::move(input)] {
          const uint32_t window = wait_for_focus(title);
          if (window == 0) return;
          input(window);
          // Should the input not have closed it, close it, so a failure cannot hang the test.
          for (int i = 0; i < 3; ++i) {
            if (wait_until([&] { return find_windows(title).empty(); }, milliseconds(700))) break;
            keys("Escape");
          }
        }) {}
  ~WhenShown() { thread_.join(); }

 private:
  std::thread thread_;
};

class DialogsTest : public FormFixture {};

TEST_F(DialogsTest, PopupCommandRunsAfterTheHandlerThatShowedIt) {
  std::vector<std::string> order;
  auto menu = platform::PopupMenu::create(*form, GBK("菜单"));
  menu->add_entry("border", GBK("隐藏边框"), [&] { order.push_back("border"); });
  menu->add_separator();
  menu->add_entry("delete", GBK("删除控件"), [&] { order.push_back("delete"); });
  menu->set_caption("border", GBK("显示边框"));
  EXPECT_EQ(menu->caption("border"), GBK("显示边框"));

  Rect r = screen_rect("图片框2");
  move_pointer(r.x + 50, r.y + 60);
  std::thread input([this] {
    wait_until([this] { return shown_menu(form->window_handle()).has_value(); });
    let_the_menu_grab_the_keyboard();
    keys("Down Down Return");  // the separator is skipped: the second entry
  });
  // Shown from inside a timer handler, as the editor's tick does.
  QTimer::singleShot(0, [&] {
    menu->popup();
    order.push_back("handler returned");
  });
  ASSERT_TRUE(pump_until([&] { return order.size() == 2; }));
  input.join();
  EXPECT_EQ(order, (std::vector<std::string>{"handler returned", "delete"}));
}

// The editor pops its menus up as soon as it reads the right button down from the
// X server, which may be before the toolkit has handled that press.
TEST_F(DialogsTest, PopupShownBeforeTheToolkitHandledThePressStaysOpen) {
  bool ran = false;
  auto menu = platform::PopupMenu::create(*form, GBK("背景菜单"));
  menu->add_entry("clear", GBK("清除背景精灵"), [&] { ran = true; });
  Rect r = screen_rect("图片框2");
  move_pointer(r.x + 40, r.y + 40);
  press_button(3);
  wait_until([] { return (platform::GetAsyncKeyState(2) & 0x8000) != 0; }, milliseconds(1000));
  ASSERT_TRUE(platform::GetAsyncKeyState(2) & 0x8000);
  std::thread input([this] {
    wait_until([this] { return shown_menu(form->window_handle()).has_value(); });
    let_the_menu_grab_the_keyboard();
    release_button(3);
    keys("Down Return");
  });
  menu->popup();
  input.join();
  ASSERT_TRUE(pump_until([&] { return ran; }));
}

TEST_F(DialogsTest, PopupShowsAtTheCursorAndEscapeChoosesNothing) {
  bool ran = false;
  auto menu = platform::PopupMenu::create(*form, GBK("背景菜单"));
  menu->add_entry("clear", GBK("清除背景精灵"), [&] { ran = true; });
  move_pointer(200, 150);
  std::optional<Rect> shown;
  std::thread input([&] {
    // The menu's window: the top level that appeared at the cursor + (3, 3).
    std::optional<uint32_t> menu_window;
    wait_until([&] { return (menu_window = shown_menu(form->window_handle())).has_value(); });
    if (menu_window) shown = window_rect(*menu_window);
    let_the_menu_grab_the_keyboard();
    keys("Escape");
  });
  menu->popup();
  input.join();
  pump_for(50);
  EXPECT_FALSE(ran);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->x, 203);
  EXPECT_EQ(shown->y, 153);
}

TEST_F(DialogsTest, MenuThatOutlivesItsWindowIsHarmless) {
  // Program globals may be released in any order at the end.
  auto menu = platform::PopupMenu::create(*form, GBK("菜单"));
  menu->add_entry("a", "A", [] {});
  form.reset();
  EXPECT_EQ(menu->caption("a"), "");
  menu->set_caption("a", "B");
  menu->popup();  // returns at once
  menu.reset();
}

TEST_F(DialogsTest, InputBoxGivesTheEditedTextOnOkAndFalseOnCancel) {
  platform::Text result = "untouched";
  {
    WhenShown typing("添加文字", [](uint32_t) {
      keys("End");
      type_text("和ab");
      keys("Return");
    });
    EXPECT_TRUE(platform::input_box(GBK("请输入文字"), GBK("添加文字"), GBK("你好"), &result));
  }
  EXPECT_EQ(result, GBK("你好和ab"));
  {
    WhenShown typing("添加文字", [](uint32_t) {
      type_text("zzz");
      keys("Escape");
    });
    result = "untouched";
    EXPECT_FALSE(platform::input_box(GBK("请输入文字"), GBK("添加文字"), "", &result));
  }
  EXPECT_EQ(result, "untouched");
}

TEST_F(DialogsTest, MessageBoxReturnsTheButtonPressed) {
  struct Case {
    uint32_t flags;
    const char* keys;
    int32_t expected;
  } cases[] = {
      {0x40, "Return", 1},  // OK, information icon
      {0x10, "Escape", 1},  // closing a box with only OK still means OK
      {0x01, "Escape", 2},  // OK/Cancel closed: Cancel
  };
  for (const Case& c : cases) {
    WhenShown press("信息：", [&](uint32_t) { keys(c.keys); });
    EXPECT_EQ(platform::message_box(GBK("保存成功!"), c.flags, GBK("信息：")), c.expected)
        << c.flags;
  }
}

TEST_F(DialogsTest, SaveDialogAppendsTheDefaultExtensionAndOffersTheNameAgain) {
  TempFolder folder("dialog");
  platform::Control& dialog = control("通用对话框");
  dialog.set_dialog_kind(platform::DialogKind::Save);
  dialog.set_dialog_title(GBK("保存布局"));
  dialog.set_filter(GBK("RZ布局文件(*.rzlay)|*.rzlay"));
  dialog.set_start_folder(platform::system_path(folder.path()));
  {
    WhenShown typing("保存布局", [](uint32_t) {
      type_text("场景一");
      keys("Return");
    });
    ASSERT_TRUE(dialog.show_dialog());
  }
  EXPECT_EQ(dialog.file_name(), platform::system_path(folder.file("场景一.rzlay")));

  // The file now exists: the next save offers the same name and asks before replacing it.
  ASSERT_TRUE(platform::write_file(dialog.file_name(), "old"));
  {
    WhenShown confirm("保存布局", [](uint32_t dialog) {
      keys("Return");  // accept the offered name
      wait_for_focus("保存布局", dialog);
      keys("Tab space");  // "No": keep the file
      wait_until([&] { return focused_window() == dialog; });
      keys("Escape");  // and leave the dialog
    });
    EXPECT_FALSE(dialog.show_dialog());
  }
  EXPECT_EQ(platform::read_file(dialog.file_name()), "old");
}

TEST_F(DialogsTest, SaveDialogRefusesAMissingFolder) {
  TempFolder folder("dialog");
  platform::Control& dialog = control("通用对话框");
  dialog.set_dialog_kind(platform::DialogKind::Save);
  dialog.set_dialog_title(GBK("保存布局"));
  dialog.set_start_folder(platform::system_path(folder.path()));
  {
    WhenShown typing("保存布局", [](uint32_t dialog) {
      type_text("no/such/layout");
      keys("Return");
      wait_for_focus("保存布局", dialog);
      keys("Return");  // closes the "path does not exist" box; the dialog stays
      wait_until([&] { return focused_window() == dialog; });
      keys("Escape");
    });
    EXPECT_FALSE(dialog.show_dialog());
  }
  EXPECT_EQ(dialog.file_name(), "");
}

TEST_F(DialogsTest, OpenDialogAcceptsOnlyAnExistingFile) {
  TempFolder folder("dialog");
  ASSERT_TRUE(folder.write("a.rzlay", "x"));
  platform::Control& dialog = control("通用对话框");
  dialog.set_dialog_kind(platform::DialogKind::Open);
  dialog.set_dialog_title(GBK("打开布局"));
  dialog.set_filter(GBK("RZ布局文件(*.rzlay)|*.rzlay"));
  dialog.set_start_folder(platform::system_path(folder.path()));
  {
    // A missing name is refused and the dialog stays; then the existing one is taken.
    WhenShown typing("打开布局", [](uint32_t dialog) {
      type_text("missing.rzlay");
      keys("Return");
      wait_for_focus("打开布局", dialog);
      keys("Return");  // closes the "not found" box
      wait_until([&] { return focused_window() == dialog; });
      keys("End");
      for (int i = 0; i < 20; ++i) keys("BackSpace");
      type_text("a.rzlay");
      keys("Return");
    });
    ASSERT_TRUE(dialog.show_dialog());
  }
  EXPECT_EQ(dialog.file_name(), platform::system_path(folder.file("a.rzlay")));
}

// The dialog lists a folder without reading its files: one that never answers
// (/proc/kmsg) would hang it. Whatever opens a file in the folder shows in inotify.
TEST_F(DialogsTest, DialogListsAFolderWithoutOpeningItsFiles) {
  TempFolder folder("dialog");
  ASSERT_TRUE(folder.write("data", "\x89PNG\r\n\x1a\n"));  // a name that says nothing of its kind
  ASSERT_TRUE(folder.write("b.rzlay", "layout"));
  ASSERT_EQ(::mkfifo(folder.file("pipe.rzlay").c_str(), 0644), 0);
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_OPEN), 0);

  platform::Control& dialog = control("通用对话框");
  dialog.set_dialog_kind(platform::DialogKind::Open);
  dialog.set_dialog_title(GBK("打开布局"));
  dialog.set_start_folder(platform::system_path(folder.path()));
  dialog.set_file_name(
      platform::system_path(folder.file("data")));  // offered again, as after a choice
  {
    WhenShown typing("打开布局", [](uint32_t) {
      keys("End");
      for (int i = 0; i < 6; ++i) keys("BackSpace");
      type_text("pipe");
      keys("Return");
    });
    ASSERT_TRUE(dialog.show_dialog());
  }
  EXPECT_EQ(dialog.file_name(), platform::system_path(folder.file("pipe.rzlay")));

  std::vector<std::string> opened;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if (event->len > 0) opened.push_back(event->name);
      p += sizeof(inotify_event) + event->len;
    }
  ::close(watch);
  EXPECT_TRUE(opened.empty()) << "opened: " << testing::PrintToString(opened);
}

}  // namespace
}  // namespace platform_test
