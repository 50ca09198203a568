// Loads one picture through the engine in a process of its own and prints
// what it cost on stderr: "loaded W H ms peak_MiB first_pixel", or "refused
// 0 0 ms peak_MiB 0x00000000". The hostile-picture test and the measurement script run it,
// so each load's peak memory is its own.
//   plexa_image_probe [--bytes] FILE   (--bytes: from memory, not by path)
//   plexa_image_probe --write FOLDER   (writes the hostile pictures there, one
//                                       path a line)
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hostile_images.h"
#include "peak_memory.h"
#include "plexa/plexa.h"

namespace {

using test_support::peak_mib;

int write_samples(const std::string& folder) {
  auto samples = hostile_images::chunks_past_end();
  for (auto& sample : hostile_images::at_the_limit()) samples.push_back(std::move(sample));
  for (const auto& [name, bytes] : samples) {
    std::string file;
    for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    const std::string path = folder + "/" + file;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return write_samples(argv[2]);
  const bool from_bytes = argc == 3 && std::strcmp(argv[1], "--bytes") == 0;
  if (argc != 2 && !from_bytes) {
    std::fprintf(stderr, "usage: plexa_image_probe [--bytes] FILE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  setenv("PLEXA_OFFSCREEN", "1", 1);
  const EngineHandle e = _Interface_Get();
  System_SetState_i(e, PLEXA_SCREEN_WIDTH, 16);
  System_SetState_i(e, PLEXA_SCREEN_HEIGHT, 16);
  System_SetState_b(e, PLEXA_USE_SOUND, false);
  if (!System_Initiate_e(e, 0, 1)) {
    std::fprintf(stderr, "engine: %s\n", System_GetErrorMessage(e));
    return 2;
  }
  std::vector<char> bytes;
  if (from_bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto start = std::chrono::steady_clock::now();
  const TextureHandle t = from_bytes ? Texture_Load_c_e(e, bytes.data(), int32_t(bytes.size()), 0)
                                     : Texture_Load_e(e, path, 0);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  std::fprintf(stderr, "%s %d %d %lld %ld 0x%08X\n", t ? "loaded" : "refused",
               Texture_GetWidth_e(e, t), Texture_GetHeight_e(e, t), static_cast<long long>(ms),
               peak_mib(), Texture_Get_ColorD(e, t, 0, 0));
  std::_Exit(0);  // the pictures are large: no need to free them one by one
}
