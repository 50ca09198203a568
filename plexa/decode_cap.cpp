// The limit on a sound while the mixer library decodes it. Compressed formats
// are rendered whole, piece by piece, and a header can lie about how long the
// sound is: the pieces are counted as they are taken, and past the limit no
// allocation succeeds, so the load fails and frees what it took.
#include <SDL.h>

#include <mutex>
#include <new>
#include <unordered_map>

#include "media_limits.h"

namespace plexa {

// Every block the decode on this thread took while the cap lives, and not
// given back yet. Blocks from before the cap, or from other threads, are not
// in it and pass through untouched.
struct SoundDecodeCap::Held {
  uint64_t most = 0;
  uint64_t bytes = 0;
  std::unordered_map<void*, size_t> blocks;
  Held* outer = nullptr;
};

namespace {

SDL_malloc_func original_malloc;
SDL_calloc_func original_calloc;
SDL_realloc_func original_realloc;
SDL_free_func original_free;
thread_local SoundDecodeCap::Held* held = nullptr;

bool room_for(uint64_t size) { return size <= held->most - held->bytes; }

// Counts a block just taken; a block that cannot be counted is given back.
void* count(void* block, size_t size) {
  if (!block) return nullptr;
  try {
    held->blocks[block] = size;
  } catch (const std::bad_alloc&) {
    original_free(block);
    return nullptr;
  }
  held->bytes += size;
  return block;
}

// The size the cap counted for block (0 when it is not the decode's), no
// longer counted.
size_t forget(void* block) {
  if (!block) return 0;
  const auto it = held->blocks.find(block);
  if (it == held->blocks.end()) return 0;
  const size_t size = it->second;
  held->bytes -= size;
  held->blocks.erase(it);
  return size;
}

void* SDLCALL capped_malloc(size_t size) {
  if (!held) return original_malloc(size);
  return room_for(size) ? count(original_malloc(size), size) : nullptr;
}

void* SDLCALL capped_calloc(size_t number, size_t size) {
  if (!held) return original_calloc(number, size);
  if (size && number > held->most / size) return nullptr;
  return room_for(uint64_t(number) * size) ? count(original_calloc(number, size), number * size)
                                           : nullptr;
}

// A block from before the cap that grows here counts whole from now on.
void* SDLCALL capped_realloc(void* block, size_t size) {
  if (!held) return original_realloc(block, size);
  const auto it = block ? held->blocks.find(block) : held->blocks.end();
  const size_t had = it != held->blocks.end() ? it->second : 0;
  if (size > had && !room_for(size - had)) return nullptr;
  void* moved = original_realloc(block, size);
  if (!moved && size) return nullptr;  // the old block is still there, still counted
  forget(block);
  return count(moved, size);
}

void SDLCALL capped_free(void* block) {
  if (held) forget(block);
  original_free(block);
}

// The original functions stay the ones that allocate, so blocks made before
// and after are freed alike.
void install() {
  SDL_GetMemoryFunctions(&original_malloc, &original_calloc, &original_realloc, &original_free);
  SDL_SetMemoryFunctions(capped_malloc, capped_calloc, capped_realloc, capped_free);
}

}  // namespace

SoundDecodeCap::SoundDecodeCap(uint64_t most_bytes) : held_(new Held) {
  static std::once_flag installed;
  std::call_once(installed, install);
  held_->most = most_bytes;
  held_->outer = held;
  held = held_.get();
}

// Blocks the decode keeps (the sound itself) are the caller's from here on.
SoundDecodeCap::~SoundDecodeCap() { held = held_->outer; }

uint64_t SoundDecodeCap::bytes_held() const { return held_->bytes; }

}  // namespace plexa
