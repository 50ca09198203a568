// Files dropped on a window through XDND arrive as the system's path texts.
#include <atomic>
#include <thread>

#include "form_fixture.h"
#include "platform/files.h"
#include "platform/internal/uri_list.h"
#include "test_support.h"

namespace platform_test {
namespace {

using namespace test_support;

class DropTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    // As the editor does: registered on the frame, so drops on the canvas inside it count.
    ASSERT_TRUE(control("拖放对象").register_drop(control("外形框1").window_handle()));
  }
  // The drop runs on another thread: the toolkit fetches the dropped data from
  // inside this thread's event loop, which must keep turning.
  bool drop_at(int x, int y, const std::vector<std::string>& paths, milliseconds timeout) {
    std::atomic<int> result{-1};
    std::thread source(
        [&] { result = drop_files(form->window_handle(), x, y, paths, timeout) ? 1 : 0; });
    pump_until([&] { return result >= 0; }, 10000);
    source.join();
    return result == 1;
  }
  bool drop(const std::vector<std::string>& paths) {
    Rect canvas = screen_rect("图片框2");
    return drop_at(canvas.x + 40, canvas.y + 40, paths, milliseconds(5000));
  }
};

TEST_F(DropTest, OneFileGivesItsPath) {
  TempFolder folder("drop");
  ASSERT_TRUE(folder.write("背景 图.png", "x"));
  ASSERT_TRUE(drop({folder.file("背景 图.png")}));
  ASSERT_TRUE(pump_until([this] { return !drops.empty(); }));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0], platform::system_path(folder.file("背景 图.png")));
  // The text opens the file again unchanged.
  EXPECT_TRUE(platform::file_exists(drops[0]));
}

TEST_F(DropTest, SeveralFilesGiveEveryPathFollowedByCrLf) {
  TempFolder folder("drop");
  std::vector<std::string> paths{folder.file("a.png"), folder.file("b c.wav"),
                                 folder.file("한국.png")};
  for (auto& p : paths) ASSERT_TRUE(folder.write(p.substr(folder.path().size() + 1), "x"));
  ASSERT_TRUE(drop(paths));
  ASSERT_TRUE(pump_until([this] { return !drops.empty(); }));
  platform::Text expected;
  for (auto& p : paths) expected += platform::system_path(p) + "\r\n";
  EXPECT_EQ(drops[0], expected);
}

// The toolkit would make U+FFFD of the byte E9 and so name the look-alike
// beside it: the name comes in with its own bytes and names no file. The
// same name in UTF-8 names its file.
TEST_F(DropTest, ANameThatIsNotUtf8NamesNoFileNotItsLookAlike) {
  TempFolder folder("drop");
  const std::string latin1 = "caf\xE9.wav", look_alike = "caf\xEF\xBF\xBD.wav", utf8 = "café.wav";
  for (const std::string& name : {latin1, look_alike, utf8}) ASSERT_TRUE(folder.write(name, "x"));

  ASSERT_TRUE(drop({folder.file(latin1)}));
  ASSERT_TRUE(pump_until([this] { return !drops.empty(); }));
  EXPECT_EQ(drops[0], platform::system_path(folder.file(latin1)));
  EXPECT_EQ(platform::native_path(drops[0]), "");
  EXPECT_FALSE(platform::file_exists(drops[0]));

  drops.clear();
  ASSERT_TRUE(drop({folder.file(latin1), folder.file(utf8)}));
  ASSERT_TRUE(pump_until([this] { return !drops.empty(); }));
  EXPECT_EQ(drops[0], platform::system_path(folder.file(latin1)) + "\r\n" +
                          platform::system_path(folder.file(utf8)) + "\r\n");

  drops.clear();
  ASSERT_TRUE(drop({folder.file(utf8)}));
  ASSERT_TRUE(pump_until([this] { return !drops.empty(); }));
  EXPECT_EQ(platform::native_path(drops[0]), folder.file(utf8));
  EXPECT_TRUE(platform::file_exists(drops[0]));
}

TEST_F(DropTest, OutsideTheRegisteredWindowNothingArrives) {
  TempFolder folder("drop");
  ASSERT_TRUE(folder.write("a.png", "x"));
  Rect slider = screen_rect("滑块条1");
  EXPECT_FALSE(drop_at(slider.x + 5, slider.y + 5, {folder.file("a.png")}, milliseconds(1500)));
  pump_for(100);
  EXPECT_TRUE(drops.empty());
}

// The names in a dragged URI list, as senders write them.
TEST(UriList, FileUrisGiveTheirNamesBytesAndAnythingElseNoFiles) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* list;
    Names names;
  } cases[] = {
      {"file:///tmp/a%20b.png\r\n", {"/tmp/a b.png"}},
      {"file://localhost/tmp/caf%e9.wav", {"/tmp/caf\xE9.wav"}},  // no line end, small hex digits
      {"FILE:/tmp/x", {"/tmp/x"}},
      {"# from a file manager\r\nfile:///a\r\n\r\nfile:///b\n", {"/a", "/b"}},
      {"file:///50%.png\r\nfile:///c%2", {"/50%.png", "/c%2"}},  // a '%' that starts no escape
      {"file:///a%00b",
       {"/a\xFF"
        "b"}},  // a NUL names no file
      {"http://example.com/a.png", {}},
      {"file://elsewhere/a.png", {}},
      {"file:a.png", {}},
      {"file:///a.png\r\nhttp://example.com/b.png\r\n", {}},
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::internal::local_files_of_uri_list(c.list), c.names) << c.list;
}

}  // namespace
}  // namespace platform_test
