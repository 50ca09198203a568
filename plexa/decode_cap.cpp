// The limit on a sound while the mixer library decodes it. Compressed formats
// are rendered whole into one growing buffer, and a header can lie about how
// long the sound is: past the limit the buffer cannot grow, and the load fails.
#include <SDL.h>

#include <mutex>

#include "media_limits.h"

namespace plexa {

namespace {

// Room for the last piece the decoder adds past a sound just within the limit.
constexpr size_t kMostBytes = size_t(kMaxDecodedSoundBytes) + (size_t(1) << 20);

SDL_malloc_func original_malloc;
SDL_calloc_func original_calloc;
SDL_realloc_func original_realloc;
SDL_free_func original_free;
thread_local bool capped = false;

void* SDLCALL capped_malloc(size_t size) {
  return capped && size > kMostBytes ? nullptr : original_malloc(size);
}
void* SDLCALL capped_calloc(size_t count, size_t size) {
  return capped && size && count > kMostBytes / size ? nullptr : original_calloc(count, size);
}
void* SDLCALL capped_realloc(void* block, size_t size) {
  return capped && size > kMostBytes ? nullptr : original_realloc(block, size);
}
void SDLCALL pass_free(void* block) { original_free(block); }

// The original functions stay the ones that allocate, so blocks made before
// and after are freed alike.
void install() {
  SDL_GetMemoryFunctions(&original_malloc, &original_calloc, &original_realloc, &original_free);
  SDL_SetMemoryFunctions(capped_malloc, capped_calloc, capped_realloc, pass_free);
}

}  // namespace

SoundDecodeCap::SoundDecodeCap() {
  static std::once_flag installed;
  std::call_once(installed, install);
  capped = true;
}

SoundDecodeCap::~SoundDecodeCap() { capped = false; }

}  // namespace plexa
