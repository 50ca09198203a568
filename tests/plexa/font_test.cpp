// Text through the project's font configuration.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace plexa_test;

namespace {

// At 128 x 32, four 12-pixel characters fit on one line.
class Fonts : public OffscreenEngine {
 protected:
  void SetUp() override { start(128, 32); }
};

// Lit pixels of one character cell, as a pattern.
std::vector<bool> cell(const Picture& p, int x0, int width) {
  // Row-major pattern of height * width flags. RGB is masked because at() always sets alpha.
  std::vector<bool> ink;
  for (int y = 0; y < p.height; ++y)
    for (int x = x0; x < x0 + width; ++x) ink.push_back((p.at(x, y) & 0xFFFFFF) != 0);
  return ink;
}

TEST_F(Fonts, SongtiDrawsEveryChineseGlyph) {
  const FontHandle font = Font_Interface_Get(gbk("宋体").c_str(), 12, 0, 0, 0);
  ASSERT_NE(font, 0u);
  Font_SetColor(font, 0xFFFFFFFF, -1);
  const std::string text = gbk("宋体测试");
  const float width = Font_GetTextWidth(font, text.c_str());
  // Four characters of about 12 pixels each come to about 48.
  EXPECT_NEAR(width, 48.0f, 4.0f);  // four full-width characters
  EXPECT_GE(Font_GetTextHeight(font, text.c_str()), 12.0f);
  frame(0xFF000000, [&] { Font_Printf(font, 0, 0, text.c_str()); });
  const Picture p = snapshot(e);
  // With a width of 48 the advance is 12, so cell i starts at x = 12 * i.
  const int advance = int(width / 4);
  std::vector<std::vector<bool>> cells;
  for (int i = 0; i < 4; ++i) {
    cells.push_back(cell(p, i * advance, advance));
    int lit = 0;
    for (bool b : cells.back()) lit += b;
    // More than 10 lit pixels per cell counts as ink.
    EXPECT_GT(lit, 10) << "character " << i << " has no ink";
  }
  // A missing glyph draws the same box for every character.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(cells[i], cells[j]) << i << " and " << j;
}

TEST_F(Fonts, TextTakesTheFontColourAndPlace) {
  const FontHandle font = Font_Interface_Get(gbk("宋体").c_str(), 12, 0, 0, 0);
  Font_SetColor(font, 0xFFFF0000, -1);
  frame(0xFF000000, [&] { Font_Printf(font, 60, 10, "W"); });
  const Picture p = snapshot(e);
  bool red = false;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.at(x, y) & 0xFFFFFF;
      if (!c) continue;
      EXPECT_GE(x, 60);
      EXPECT_GE(y, 10);
      // Red is 0xFFFF0000, so any lit pixel must have zero green and blue and lie at or right of
      // and below (60, 10).
      EXPECT_EQ(c & 0x00FFFF, 0u) << hex(c);  // only red
      red = true;
    }
  EXPECT_TRUE(red);
}

TEST_F(Fonts, MeasuresLinesAndKerning) {
  const FontHandle font = Font_Interface_Get(gbk("宋体").c_str(), 12, 0, 0, 0);
  const float one = Font_GetTextWidth(font, "ab");
  EXPECT_GT(Font_GetCharacterWidth(font), 0.0f);
  // Multi-line width is the widest line's width, so "ab\na" measures the same as "ab".
  EXPECT_EQ(Font_GetTextWidth(font, "ab\na"), one);
  EXPECT_NEAR(Font_GetTextHeight(font, "a\nb"), 2 * Font_GetTextHeight(font, "a"), 0.01f);
  Font_SetKerningWidth(font, 3);
  // Kerning 3 widens two-character text by exactly 3.
  EXPECT_NEAR(Font_GetTextWidth(font, "ab"), one + 3, 0.01f);
  Font_Del(font);
  // A deleted font measures 0.
  EXPECT_EQ(Font_GetTextWidth(font, "ab"), 0.0f);
}

}  // namespace
