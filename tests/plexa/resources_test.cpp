// Resource packs: zip files searched before the disk.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>

#include "engine_fixture.h"

using namespace plexa_test;

namespace {

// Each test gets an offscreen engine with sound and a fresh zip at pack_ holding a 3 x 2 PNG, a
// five-byte text file and a short WAV.
class Packs : public OffscreenEngine {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    start(16, 16, true);
    pack_ = temp_path("pack.zip");
    int error = 0;
    zip_t* zip = zip_open(pack_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    add(zip, "img/a.png", png_bytes(3, 2, 0xFF00FF00));
    add(zip, "readme.txt", {'h', 'e', 'l', 'l', 'o'});
    add(zip, "s.wav", wav_bytes(0.1, 440));
    ASSERT_EQ(zip_close(zip), 0);
  }

  // libzip reads the buffer only when zip_close writes the archive, so each copy is kept in
  // contents_; growing contents_ moves the inner vectors without moving their data.
  void add(zip_t* zip, const char* name, const std::vector<uint8_t>& bytes) {
    contents_.push_back(bytes);
    zip_source_t* source =
        zip_source_buffer(zip, contents_.back().data(), contents_.back().size(), 0);
    ASSERT_GE(zip_file_add(zip, name, source, ZIP_FL_OVERWRITE), 0);
  }

  std::string pack_;
  std::vector<std::vector<uint8_t>> contents_;
};

TEST_F(Packs, LoadsBytesTextTexturesAndEffectsFromAnAttachedPack) {
  // Nothing is attached yet, so the name is not found.
  EXPECT_EQ(Resource_Load_e(e, "readme.txt", nullptr), nullptr);
  ASSERT_EQ(Resource_AttachPack_e(e, pack_.c_str(), nullptr), 1);
  uint32_t size = 0;
  const void* bytes = Resource_Load_e(e, "readme.txt", &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::memcmp(bytes, "hello", 5), 0);
  // Names match without regard to case.
  EXPECT_STREQ(Resource_Load_txt(e, "README.TXT"), "hello");
  // A backslash finds the entry stored with a slash.
  const TextureHandle t = Texture_Load_e(e, "img\\a.png", 0);
  EXPECT_EQ(Texture_GetWidth_e(e, t), 3);
  EXPECT_EQ(Texture_Get_ColorD(e, t, 0, 0), 0xFF00FF00u);
  EXPECT_NE(Resource_Load_Effect(e, "s.wav"), 0u);
  // An entry that is not a sound loads as no effect.
  EXPECT_EQ(Resource_Load_Effect(e, "readme.txt"), 0u);

  Resource_RemoveAllPacks_e(e);
  // With the packs removed, the name is missing again and the size is set to 0.
  EXPECT_EQ(Resource_Load_e(e, "readme.txt", &size), nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(Packs, MissingOrDamagedPacksAreNotAttached) {
  EXPECT_EQ(Resource_AttachPack_e(e, temp_path("none.zip").c_str(), nullptr), 0);
  const std::string damaged = temp_path("damaged.zip");
  auto bytes = read_file(pack_);
  // Cutting the zip in half drops the directory at its end.
  bytes.resize(bytes.size() / 2);
  write_file(damaged, bytes);
  EXPECT_EQ(Resource_AttachPack_e(e, damaged.c_str(), nullptr), 0);
  EXPECT_EQ(Resource_AttachPack_e(e, nullptr, nullptr), 0);
}

}  // namespace
