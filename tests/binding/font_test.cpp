// Fonts, colours and the built-in logo image.
#include "binding/font.h"
#include "binding/colors.h"
#include "binding/logo_image.h"
#include "binding_fixture.h"

namespace {

TEST(MakeArgb, PacksWithoutMaskingSoOutOfRangeBitsSpill) {
  struct Case {
    int32_t a, r, g, b;
    ArgbColor expected;
  };
  // make_argb shifts each part into place without masking. Case{0,0,256,0} puts 256<<8 = 0x10000
  // into the red byte. An alpha of 256 shifted by 24 passes bit 31 and is lost, which leaves
  // 0x00010203. A blue of -1 sets all 32 bits.
  for (Case c : {Case{0x50, 0, 0, 0, 0x50000000}, Case{255, 255, 255, 255, 0xFFFFFFFF},
                 Case{255, 128, 128, 128, 0xFF808080}, Case{0, 0, 256, 0, 0x00010000},
                 Case{0, 300, 0, 0, 0x012C0000}, Case{256, 1, 2, 3, 0x00010203},
                 Case{0, 0, 0, -1, 0xFFFFFFFF}, Case{0, 0, -1, 0, 0xFFFFFF00},
                 Case{0, 0x1FF, 0x80, 0, 0x01FF8000}})
    EXPECT_EQ(make_argb(c.a, c.r, c.g, c.b), c.expected)
        << c.a << ", " << c.r << ", " << c.g << ", " << c.b;
}

TEST_F(BindingTest, FontCreateColoursAllIndicesWhiteUnlessGiven) {
  recording::set_result("Font_Interface_Get", 15u);
  Font font;
  // The scripted 15 is what Create returns, and the colour call goes to that handle.
  EXPECT_EQ(font.Create(GBK("宋体"), 12, 0, 0, 0), 15u);
  // The lasting result still answers 15, so this colour call also goes to handle 15.
  font.Create("Mono", 9, 1, 2, 3, 0x80FF0000);
  recording::set_result("Font_Interface_Get", 0u);
  // An empty name is passed on as a null pointer. Handle 0 still gets the white colour call.
  EXPECT_EQ(font.Create("", 12, 0, 0, 0), 0u);
  EXPECT_EQ(
      calls(),
      (std::vector<std::string>{
          format_call("Font_Interface_Get", GBK("宋体").c_str(), 12, 0u, 0u, 0u),
          format_call("Font_SetColor", 15u, 0xFFFFFFFFu, -1),
          format_call("Font_Interface_Get", "Mono", 9, 1u, 2u, 3u),
          format_call("Font_SetColor", 15u, 0x80FF0000u, -1),
          format_call("Font_Interface_Get", static_cast<const char*>(nullptr), 12, 0u, 0u, 0u),
          format_call("Font_SetColor", 0u, 0xFFFFFFFFu, -1)}));
}

TEST_F(BindingTest, FontPrintsABlankForAnEmptyTextAndMapsIndexZero) {
  Font font;
  font.handle = 3;
  // An empty text is printed as a single space.
  font.Printf(3, 4, "");
  font.Printf(-1, 7, "ab");
  // Without an index, SetColor sends -1, as Create's colour call does.
  font.SetColor(1);
  font.SetColor(1, 2);
  font.Set_Z(0.25f, 0);
  // The clone is destroyed and Del is called. The log below still holds exactly one Font_Del, and
  // the handle stays 3.
  std::unique_ptr<Font> copy = font.Clone();
  copy.reset();
  font.Del();
  EXPECT_EQ(font.handle, 3u);
  EXPECT_EQ(calls(),
            (std::vector<std::string>{
                format_call("Font_Printf", 3u, 3.f, 4.f, " "),
                format_call("Font_Printf", 3u, -1.f, 7.f, "ab"),
                format_call("Font_SetColor", 3u, 1u, -1), format_call("Font_SetColor", 3u, 1u, 2),
                format_call("Font_Set_Z_e", 3u, 0.25f, -1), format_call("Font_Del", 3u)}));
}

// Reads four bytes as a big-endian number, the byte order PNG uses for its header fields.
uint32_t big_endian(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

TEST(LogoImage, IsA48By48RgbaPngOfTheExpectedSize) {
  const Bytes& png = logo_image();
  ASSERT_EQ(png.size(), 4390u);
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  // After the 8-byte signature come the first chunk's 4-byte length and then its 4-byte type, so
  // IHDR fields start at byte 16.
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(big_endian(png, 16), 48u);  // width
  EXPECT_EQ(big_endian(png, 20), 48u);  // height
  EXPECT_EQ(png[24], 8);                // bits per channel
  EXPECT_EQ(png[25], 6);                // colour type: RGB with alpha
  // The file ends with the IEND type followed by a 4-byte CRC, so the type sits 8 to 4 bytes from
  // the end.
  EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
}

}  // namespace
