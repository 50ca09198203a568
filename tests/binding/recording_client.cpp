/*
 * Reaches the recording engine's test-only exports through dlopen and dlsym on the library file
 * the binding loads, so the log and scripted results seen here are the ones the binding's calls
 * produce. The library is opened once, on first use. A failure to open it or to find an export
 * aborts the test program with a message. Each wrapper looks up its export again on every call.
 */
#include "recording_client.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "recording_control.h"

namespace recording {
namespace {

// The recording engine's path, as CMake built it: the binding loads the same file.
void* library() {
  // RTLD_NOW resolves every symbol at load, so a broken library fails here rather than at a later
  // call.
  static void* const handle = [] {
    void* h = dlopen(RECORDING_ENGINE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      std::fprintf(stderr, "cannot load the recording engine: %s\n", dlerror());
      std::abort();
    }
    return h;
  }();
  return handle;
}

template <class F>
F* control(const char* name) {
  void* address = dlsym(library(), name);
  if (!address) {
    std::fprintf(stderr, "recording engine lacks %s\n", name);
    std::abort();
  }
  return reinterpret_cast<F*>(address);
}

// The type declared in recording_control.h fixes the pointer type, so calls through it are checked
// against that declaration.
#define CONTROL(name) control<decltype(::name)>(#name)

}  // namespace

void reset() { CONTROL(recording_reset)(); }

std::vector<std::string> log() { return log_since(0); }

std::vector<std::string> log_since(size_t from) {
  std::vector<std::string> lines;
  size_t size = CONTROL(recording_log_size)();
  auto line = CONTROL(recording_log_line);
  // Lines are copied into strings because the returned pointers point into the engine's log, which
  // reset replaces.
  for (size_t i = from; i < size; ++i) lines.emplace_back(line(i));
  return lines;
}

void set_result_bits(const char* name, uint64_t bits) { CONTROL(recording_set_result)(name, bits); }
void queue_result_bits(const char* name, uint64_t bits) {
  CONTROL(recording_queue_result)(name, bits);
}
void set_mouse(float x, float y) { CONTROL(recording_set_mouse)(x, y); }
void set_texels(int32_t width, int32_t height, const std::vector<uint32_t>& texels) {
  CONTROL(recording_set_texels)(width, height, texels.data());
}
void patch_block(uint32_t index, uint32_t value) { CONTROL(recording_patch_block)(index, value); }
std::vector<uint8_t> last_data() {
  size_t size = 0;
  const uint8_t* data = CONTROL(recording_last_data)(&size);
  // The bytes are copied out, since the pointer points into the engine's vector, which the next
  // load call replaces.
  return std::vector<uint8_t>(data, data + size);
}

}  // namespace recording
