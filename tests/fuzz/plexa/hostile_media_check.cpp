// Loads each hostile file through the engine and fails when any of them loads;
// a sanitizer report ends the program before that.
#include <cstdio>
#include <cstdlib>

#include "hostile_images.h"
#include "hostile_media.h"
#include "hostile_sounds.h"
#include "plexa/plexa.h"

int main() {
  // Set before _Interface_Get and System_Initiate_e run.
  setenv("PLEXA_OFFSCREEN", "1", 1);
  const EngineHandle e = _Interface_Get();
  System_SetState_i(e, PLEXA_SCREEN_WIDTH, 16);
  System_SetState_i(e, PLEXA_SCREEN_HEIGHT, 16);
  System_SetState_b(e, PLEXA_USE_SOUND, true);
  // Exit code 2 tells a failed engine start apart from a wrong load result, which gives 1.
  if (!System_Initiate_e(e, 0, 1)) {
    std::fprintf(stderr, "engine did not start: %s\n", System_GetErrorMessage(e));
    return 2;
  }
  // Counts every wrong outcome: a hostile file that loads (nonzero result) and also a usual file
  // that fails (result 0).
  int loaded = 0;
  // The size is cast to int32_t for the engine's loaders.
  for (const auto& [name, bytes] : hostile_media::images())
    if (Texture_Load_c_e(e, bytes.data(), int32_t(bytes.size()), 0) != 0) {
      std::fprintf(stderr, "loaded: %s\n", name.c_str());
      ++loaded;
    }
  for (const auto& [name, bytes] : hostile_images::chunks_past_end())
    if (Texture_Load_c_e(e, bytes.data(), int32_t(bytes.size()), 0) != 0) {
      std::fprintf(stderr, "loaded: %s\n", name.c_str());
      ++loaded;
    }
  for (const auto& [name, bytes] : hostile_media::sounds())
    if (Effect_Load_c_e(e, bytes.data(), int32_t(bytes.size())) != 0) {
      std::fprintf(stderr, "loaded: %s\n", name.c_str());
      ++loaded;
    }
  for (const auto& [name, bytes] : hostile_sounds::corpus())
    if (Effect_Load_c_e(e, bytes.data(), int32_t(bytes.size())) != 0) {
      std::fprintf(stderr, "loaded: %s\n", name.c_str());
      ++loaded;
    }
  // A usual file of each road still loads under the sanitizers.
  for (const auto& [name, bytes] : hostile_images::usual_pictures())
    if (Texture_Load_c_e(e, bytes.data(), int32_t(bytes.size()), 0) == 0) {
      // The usual files show that the refusals above come from the hostile bytes, not from a
      // loader that refuses everything.
      std::fprintf(stderr, "did not load: %s\n", name.c_str());
      ++loaded;
    }
  for (const auto& [name, bytes] : hostile_media::usual_sounds())
    if (Effect_Load_c_e(e, bytes.data(), int32_t(bytes.size())) == 0) {
      std::fprintf(stderr, "did not load: %s\n", name.c_str());
      ++loaded;
    }
  System_Shutdown_e(e);
  Release_e(e);
  // 0 only when every hostile file was refused and every usual file loaded.
  return loaded == 0 ? 0 : 1;
}
