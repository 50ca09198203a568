// Damaged, cut-off and empty images and sounds load as 0.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "engine_fixture.h"

using namespace plexa_test;

namespace {

// Fixture for the loader tests: an offscreen engine whose audio goes to SDL's dummy driver, so
// effects can be loaded on a machine with no sound device.
class BadInput : public OffscreenEngine {
 protected:
  void SetUp() override {
    // The overwrite flag of 1 replaces any driver already named in the environment; it is set
    // before start() because SDL reads it when audio is initialised.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A 16 x 16 surface is enough, since nothing in these tests is drawn.
    start(16, 16, true);
  }
};

// Builds a 40 x 30 opaque ARGB surface whose red rises with x and blue with y, so every encoder
// gets a varied picture; the caller frees it.
SDL_Surface* gradient() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
  // Rows are pitch / 4 texels apart because pitch may exceed 40 * 4 bytes; at x = 39 red is 234
  // and at y = 29 blue is 232, both under 256, so no channel spills into the next.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
          0xFF000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8);
  return s;
}

// Encodes by saving to a temporary file and reading the bytes back; any kind but "png" or "jpg"
// becomes BMP, and an empty result is caught by the size assertion in the test.
std::vector<uint8_t> saved(SDL_Surface* s, const char* kind) {
  const std::string path = temp_path(std::string("image.") + kind);
  if (std::string(kind) == "png")
    IMG_SavePNG(s, path.c_str());
  else if (std::string(kind) == "jpg")
    IMG_SaveJPG(s, path.c_str(), 90);
  else
    SDL_SaveBMP(s, path.c_str());
  return read_file(path);
}

// A 1 x 1 GIF and a 2 x 2 uncompressed true-colour TGA, written out by hand.
std::vector<uint8_t> gif() {
  const char bytes[] =
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
  // sizeof counts the literal's closing NUL, which the -1 leaves out of the file.
  return std::vector<uint8_t>(bytes, bytes + sizeof bytes - 1);
}

std::vector<uint8_t> tga() {
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
  // Four four-byte texels follow the 18 header bytes, one per pixel of the 2 x 2 image, making 34
  // bytes in all.
  for (int i = 0; i < 4; ++i) out.insert(out.end(), {0x10, 0x20, 0x30, 0xFF});
  return out;
}

// Pairs each image kind with its whole file; the gradient is freed only after all three encodings
// have read it.
std::vector<std::pair<std::string, std::vector<uint8_t>>> images() {
  SDL_Surface* s = gradient();
  std::vector<std::pair<std::string, std::vector<uint8_t>>> corpus = {{"png", saved(s, "png")},
                                                                      {"jpg", saved(s, "jpg")},
                                                                      {"bmp", saved(s, "bmp")},
                                                                      {"gif", gif()},
                                                                      {"tga", tga()}};
  SDL_FreeSurface(s);
  return corpus;
}

TEST_F(BadInput, WholeImagesLoadAndCutOffOnesDoNot) {
  for (const auto& [kind, bytes] : images()) {
    // The 20-byte floor keeps the fixed cuts of 1 and 12 bytes shorter than every file, so each is
    // a real truncation.
    ASSERT_GT(bytes.size(), 20u) << kind;
    const TextureHandle whole = Texture_Load_c_e(e, bytes.data(), int32_t(bytes.size()), 0);
    EXPECT_NE(whole, 0u) << kind;
    // For the 34-byte TGA the cuts are 0, 1, 12, 17 and 25 bytes: 17 still inside its header, 25
    // partway through the texels.
    for (size_t length :
         {size_t(0), size_t(1), size_t(12), bytes.size() / 2, bytes.size() * 3 / 4}) {
      EXPECT_EQ(Texture_Load_c_e(e, bytes.data(), int32_t(length), 0), 0u)
          << kind << " cut at " << length;
    }
  }
}

// Patterned bytes, a null buffer with a non-zero length and an existing zero-byte file must all
// give 0 from both the texture and the effect loaders.
TEST_F(BadInput, GarbageAndEmptyFilesAreNoImages) {
  std::vector<uint8_t> garbage(300);
  // The pattern wraps modulo 256: i = 7 gives 270, stored as 14.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
  EXPECT_EQ(Texture_Load_c_e(e, garbage.data(), int32_t(garbage.size()), 0), 0u);
  EXPECT_EQ(Texture_Load_c_e(e, nullptr, 100, 0), 0u);
  const std::string empty = temp_path("empty.png");
  write_file(empty, {});
  EXPECT_EQ(Texture_Load_e(e, empty.c_str(), 0), 0u);
  EXPECT_EQ(Effect_Load_e(e, empty.c_str()), 0u);
  EXPECT_EQ(Effect_Load_c_e(e, garbage.data(), int32_t(garbage.size())), 0u);
}

// A FIFO or a device named as a file must neither block nor read forever.
TEST_F(BadInput, FifosAndDevicesAreNoImagesOrSounds) {
  const std::string fifo = temp_path("pipe.png");
  // Under POSIX, opening a FIFO for reading with no writer blocks, so a loader that opened it
  // plainly would hang the test; /dev/zero never ends and /tmp is a directory.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/zero"), std::string("/tmp")}) {
    EXPECT_EQ(Texture_Load_e(e, name.c_str(), 0), 0u) << name;
    EXPECT_EQ(Effect_Load_e(e, name.c_str()), 0u) << name;
  }
}

// WAV from the test; OGG and FLAC from sox, when it can write them.
std::vector<std::pair<std::string, std::vector<uint8_t>>> sounds() {
  // WAV is always in the corpus; OGG and FLAC join only when sox exits with status 0, so without
  // sox the test covers WAV alone.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> corpus = {{"wav", wav_bytes(0.3, 440)}};
  for (const char* kind : {"ogg", "flac"}) {
    const std::string path = temp_path(std::string("tone.") + kind);
    // The path is single-quoted for the shell; with -n and synth, sox writes a 0.3 s, 440 Hz
    // stereo tone at 44100 Hz.
    const std::string command =
        "sox -n -r 44100 -c 2 '" + path + "' synth 0.3 sine 440 2>/dev/null";
    if (std::system(command.c_str()) == 0) corpus.push_back({kind, read_file(path)});
  }
  return corpus;
}

// Each whole sound must load to a non-zero handle; the empty, short and partial prefixes, up to
// nine tenths of the file, must all load as 0.
TEST_F(BadInput, WholeSoundsLoadAndCutOffOnesDoNot) {
  for (const auto& [kind, bytes] : sounds()) {
    EXPECT_NE(Effect_Load_c_e(e, bytes.data(), int32_t(bytes.size())), 0u) << kind;
    for (size_t length :
         {size_t(0), size_t(4), size_t(30), size_t(44), bytes.size() / 2, bytes.size() * 9 / 10})
      EXPECT_EQ(Effect_Load_c_e(e, bytes.data(), int32_t(length)), 0u)
          << kind << " cut at " << length;
  }
}

}  // namespace
