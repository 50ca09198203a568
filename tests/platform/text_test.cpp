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

}  // namespace
