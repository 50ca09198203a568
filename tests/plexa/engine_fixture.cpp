/*
 * Helpers and fixtures for the engine tests: a shared temporary folder, file reading and writing,
 * PNG and 16-bit stereo WAV bytes built in memory, and snapshots read back as ARGB pixels.
 * OffscreenEngine::start sets PLEXA_OFFSCREEN, fetches the engine handle, sets size and sound
 * states and only then initiates the engine, and TearDown shuts it down and releases it.
 * DiskAudioEngine routes SDL's audio to a file before starting, so played_stereo can read back
 * what the device played. snapshot has the engine write a PNG, which SDL_image loads and converts
 * to ARGB8888.
 */
#include "engine_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <iconv.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "temp_folder.h"
#include "wait_until.h"

namespace plexa_test {

namespace {

// Little-endian: low byte first, so 0x1234 is written as 0x34, 0x12.
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}

void put_text(std::vector<uint8_t>& out, const char* text) {
  while (*text) out.push_back(uint8_t(*text++));
}

// Two little-endian halves, low half first, which gives the byte order WAV headers need.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Takes ownership of the surface and frees it. The PNG goes through a file because IMG_SavePNG
// writes to a path, and every call reuses the same encode.png.
std::vector<uint8_t> encode_png(SDL_Surface* surface) {
  const std::string path = temp_path("encode.png");
  IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  return read_file(path);
}

}  // namespace

// The function-local static creates the folder on the first call, and all later calls share it.
std::string temp_dir() {
  static const test_support::TempFolder folder("plexa-test");
  return folder.path();
}

std::string temp_path(const std::string& name) { return temp_dir() + "/" + name; }

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened yields an empty vector, because the iterator is at its end at once.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> png_bytes(int w, int h, uint32_t argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // With a null rectangle the whole surface is filled, and the value lands as a raw ARGB8888
  // pixel.
  SDL_FillRect(s, nullptr, argb);
  return encode_png(s);
}

std::vector<uint8_t> png_bytes(int w, int h, uint32_t (*pixel)(int x, int y)) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = pixel(x, y);
  return encode_png(s);
}

std::vector<uint8_t> wav_bytes(double seconds, double hz, int rate, double amplitude) {
  return wav_bytes(seconds, rate, [&](uint32_t i) {
    // A non-positive hz gives silence. At frame 0 the cosine is 1, so amplitude 0.5 gives
    // lround(16383.5) = 16384.
    const double s = hz > 0 ? std::cos(2 * M_PI * hz * i / rate) * amplitude : 0;
    return int16_t(std::lround(s * 32767));
  });
}

std::vector<uint8_t> wav_bytes(double seconds, int rate,
                               const std::function<int16_t(uint32_t)>& sample) {
  // Truncates, so 0.5 s at 44100 Hz gives 22050 frames of 4 bytes each, which is 88200 data bytes.
  const uint32_t frames = uint32_t(seconds * rate);
  std::vector<uint8_t> out;
  put_text(out, "RIFF");
  // The RIFF size counts all that follows it: 4 bytes of "WAVE", 24 of fmt chunk and 8 of data
  // header make 36, plus the samples.
  put32(out, 36 + frames * 4);
  put_text(out, "WAVEfmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 2);
  put32(out, rate);
  put32(out, rate * 4);
  put16(out, 4);
  put16(out, 16);
  put_text(out, "data");
  put32(out, frames * 4);
  // Each frame carries the same sample on the left and the right.
  for (uint32_t i = 0; i < frames; ++i) {
    const int16_t v = sample(i);
    put16(out, uint16_t(v));
    put16(out, uint16_t(v));
  }
  return out;
}

Picture snapshot(EngineHandle e) {
  const std::string path = temp_path("snapshot.png");
  // Removing the old file first means a snapshot that fails leaves an empty Picture, not the
  // previous frame.
  std::remove(path.c_str());
  System_Snapshot_e(e, path.c_str());
  Picture picture;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return picture;
  // Converting to ARGB8888 lets pixels be read as uint32_t in the same layout png_bytes writes.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  picture.width = argb->w;
  picture.height = argb->h;
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x)
      picture.pixels.push_back(static_cast<uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x]);
  SDL_FreeSurface(argb);
  return picture;
}

std::string gbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  // iconv lowers out_left as it writes, so the resize below keeps only the converted bytes.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* o = out.data();
  size_t out_left = out.size();
  iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

std::string hex(uint32_t color) {
  char text[16];
  // Zero-padded to eight hex digits, so 0xFF00 prints as "0x0000FF00".
  std::snprintf(text, sizeof text, "0x%08X", color);
  return text;
}

void OffscreenEngine::start(int width, int height, bool sound) {
  // The size and sound states must be set before System_Initiate_e. A failed ASSERT here returns
  // from start only.
  setenv("PLEXA_OFFSCREEN", "1", 1);
  e = _Interface_Get();
  ASSERT_NE(e, 0u);
  System_SetState_i(e, PLEXA_SCREEN_WIDTH, width);
  System_SetState_i(e, PLEXA_SCREEN_HEIGHT, height);
  System_SetState_b(e, PLEXA_USE_SOUND, sound);
  ASSERT_TRUE(System_Initiate_e(e, 0, 1)) << System_GetErrorMessage(e);
}

void OffscreenEngine::TearDown() {
  // e stays 0 when start never ran or stopped before getting a handle, and then there is nothing
  // to shut down.
  if (!e) return;
  System_Shutdown_e(e);
  Release_e(e);
}

void DiskAudioEngine::SetUp() {
  // The environment is set before start so that SDL finds the disk driver and its file when the
  // engine opens audio.
  output_ = temp_path("played.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
  start(32, 32, true);
}

std::vector<int16_t> DiskAudioEngine::played_stereo() {
  // Shutting down closes the device so its file is complete. TearDown later calls
  // System_Shutdown_e again on the same handle.
  System_Shutdown_e(e);
  const auto bytes = read_file(output_);
  std::vector<int16_t> samples;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    samples.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
  return samples;
}

bool DiskAudioEngine::wait_for_position(ChannelHandle channel, float seconds) {
  // Polls the channel position until it reaches `seconds` or 10 s pass.
  return test_support::wait_until([&] { return Channel_GetPos_e(e, channel) >= seconds; },
                                  std::chrono::seconds(10));
}

bool DiskAudioEngine::wait_for_end(ChannelHandle channel) {
  return test_support::wait_until([&] { return !Channel_IsPlaying_e(e, channel); },
                                  std::chrono::seconds(10));
}

}  // namespace plexa_test
