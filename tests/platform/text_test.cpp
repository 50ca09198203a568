// GBK <-> UTF-8 conversion at the system's edges.
#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

TEST(Text, GbkLiteralIsGbkBytes) {
  // 播放 in GBK is B2 A5 B7 C5.
  EXPECT_EQ(GBK("播放"), std::string("\xB2\xA5\xB7\xC5"));
  EXPECT_EQ(GBK("abc"), "abc");
}

TEST(Text, RoundTrips) {
  const char* cases[] = {
      "",
      "plain ascii/path.rzlay",
      "RZ布局文件(*.rzlay)",
      "保存成功!",
      "错误代码：",
      "한국어 파일.png",  // outside GBK: GB18030 four-byte forms
      "emoji 😀 name",
      "dir/a\\b 布局.rzlay",
  };
  for (const char* utf8 : cases) {
    platform::Text gbk = platform::gbk_from_utf8(utf8);
    EXPECT_EQ(platform::utf8_from_gbk(gbk), utf8) << utf8;
    EXPECT_EQ(platform::system_path(platform::native_path(gbk)), gbk) << utf8;
  }
}

TEST(Text, BadBytesAreDroppedNotFatal) {
  // A stray continuation byte and a lead byte cut off at the end.
  EXPECT_EQ(platform::gbk_from_utf8("a\x80" "b"), "ab");
  EXPECT_EQ(platform::utf8_from_gbk("ab\xB2"), "ab");
  EXPECT_EQ(platform::utf8_from_gbk("\xFF" "c"), "c");
}

// A path names the file it spells, or none: a backslash is part of the name, and
// bytes that do not convert exactly name no file instead of a shorter name.
TEST(Text, PathsAreConvertedExactlyOrNotAtAll) {
  struct Case {
    const char* gbk;
    const char* native;
  } cases[] = {
      {"dir\\a.rzlay", "dir\\a.rzlay"},
      {"x\\b\xB2\xA5.png", "x\\b\xE6\x92\xAD.png"},  // GBK 播 keeps its backslash neighbour
      {"bad\xFF.png", ""},                                 // FF is no GBK byte
      {"cut\xB2", ""},                                     // a character cut off
      {"bad\x80.png", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::native_path(c.gbk), c.native) << c.gbk;

  // A file-system name that is not UTF-8 becomes a text that names no file.
  for (const char* native : {"bad\xFF.png", "a\x80" "b", "\xC4\xE3.png" /* GBK bytes on disk */}) {
    const platform::Text text = platform::system_path(native);
    EXPECT_NE(text, "");
    EXPECT_EQ(platform::native_path(text), "") << native;
  }
}

}  // namespace
