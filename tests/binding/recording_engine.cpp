// A stand-in engine library for the binding's tests: every export of the table
// logs its name and arguments and answers with a scripted result.
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "call_format.h"
#include "plexa/plexa.h"
#include "recording_control.h"

// The exports must be visible in the shared library so that dlsym finds them, from the binding and
// from the client.
#define RECORDING_API extern "C" __attribute__((visibility("default")))

namespace {

struct Recording {
  std::vector<std::string> log;
  std::map<std::string, std::deque<uint64_t>> queued;
  std::map<std::string, uint64_t> lasting;
  float mouse_x = 0, mouse_y = 0;
  int32_t texel_width = 0, texel_height = 0;
  std::vector<uint32_t> texels;
  std::vector<std::pair<uint32_t, uint32_t>> patches;
  std::vector<uint8_t> last_data;
};

// A function-local static built on first use, so any export can run before anything else has set
// it up.
Recording& the_recording() {
  static Recording r;
  return r;
}

// Queued results are used up first. With none queued the lasting result applies, and an export
// with neither answers 0. After set 1 and queue 2, calls answer 2, then 1, 1 and so on.
uint64_t next_result(const char* name) {
  Recording& r = the_recording();
  auto queue = r.queued.find(name);
  if (queue != r.queued.end() && !queue->second.empty()) {
    uint64_t bits = queue->second.front();
    queue->second.pop_front();
    return bits;
  }
  auto lasting = r.lasting.find(name);
  return lasting == r.lasting.end() ? 0 : lasting->second;
}

template <class T>
T result_as(const char* name) {
  uint64_t bits = next_result(name);
  // A void export still consumes a queued result.
  if constexpr (std::is_void_v<T>) {
    return;
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(static_cast<uintptr_t>(bits));
  } else if constexpr (std::is_same_v<T, float>) {
    // Floats are kept as their 32-bit pattern in the low half, matching bits_of on the client
    // side.
    uint32_t low = static_cast<uint32_t>(bits);
    float value;
    std::memcpy(&value, &low, sizeof value);
    return value;
  } else {
    // Integers come from the sign-extended 64 bits, so a scripted -2 comes back as -2 for int32_t.
    return static_cast<T>(bits);
  }
}

void keep_data(const void* data, int32_t size) {
  auto bytes = static_cast<const uint8_t*>(data);
  // Null data or a size of zero or less keeps an empty copy.
  the_recording().last_data.assign(bytes, bytes + (data && size > 0 ? size : 0));
}

bool named(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

// What a few exports do beyond logging and answering: write the mouse position,
// keep loaded bytes, log and patch blocks, read scripted texels.
template <class Ret, class... Args>
Ret answer(const char* name, Args... args) {
  Recording& r = the_recording();
  // Exports are told apart by their parameter types. (engine, float*, float*) writes the scripted
  // mouse position, and null pointers are skipped.
  if constexpr (std::is_same_v<std::tuple<Args...>, std::tuple<EngineHandle, float*, float*>>) {
    [[maybe_unused]] auto [e, x, y] = std::tuple(args...);
    if (x) *x = r.mouse_x;
    if (y) *y = r.mouse_y;
  } else if constexpr (std::is_same_v<std::tuple<Args...>,
                                      std::tuple<EngineHandle, void*, uint32_t>>) {
    auto [e, block, value] = std::tuple(args...);
    // Gfx_RenderQuad_e blocks hold 26 words and the other block export 20. The log line just
    // pushed is replaced by one showing the block before the patches are written.
    size_t words = named(name, "Gfx_RenderQuad_e") ? 26 : 20;
    auto* w = static_cast<uint32_t*>(block);
    r.log.back() =
        recording::format_call(name, e, recording::Raw{recording::format_block(w, words)}, value);
    // Every patch applies to every block call, except patches whose index is past the block's word
    // count.
    for (auto [index, patch] : r.patches)
      if (index < words) w[index] = patch;
  } else if constexpr (sizeof...(Args) >= 3) {
    auto all = std::tuple(args...);
    // Any export whose second parameter is const void* has its bytes kept, with the third argument
    // as the size.
    if constexpr (std::is_same_v<std::tuple_element_t<1, decltype(all)>, const void*>)
      keep_data(std::get<1>(all), std::get<2>(all));
    if constexpr (std::is_same_v<decltype(all),
                                 std::tuple<EngineHandle, TextureHandle, int32_t, int32_t>>) {
      [[maybe_unused]] auto [e, texture, x, y] = all;
      if (named(name, "Texture_Get_ColorD") && !r.texels.empty()) {
        bool inside = x >= 0 && y >= 0 && x < r.texel_width && y < r.texel_height;
        // Texels are row-major: (x, y) in a 4-wide texture is index y*4 + x. Outside the scripted
        // size the answer is 0, and no scripted result is used up.
        return inside ? r.texels[static_cast<size_t>(y) * r.texel_width + x] : 0;
      }
    }
  }
  return result_as<Ret>(name);
}

}  // namespace

// Every export logs its call, then answers.
#define PLEXA_EXPORT(group, ret, name, params, args)                                    \
  RECORDING_API ret name params {                                                       \
    the_recording().log.push_back(recording::format_call(#name PLEXA_COMMA_ARGS args)); \
    return answer<ret>(#name PLEXA_COMMA_ARGS args);                                    \
  }
// __VA_OPT__ adds the comma only when there are arguments, so exports without parameters still
// expand to a valid call.
#define PLEXA_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#include "plexa/plexa_exports.h"
#undef PLEXA_EXPORT

// --- test-only exports ---------------------------------------------------------
RECORDING_API void recording_reset(void) { the_recording() = Recording{}; }
RECORDING_API size_t recording_log_size(void) { return the_recording().log.size(); }
RECORDING_API const char* recording_log_line(size_t index) {
  // An index past the log gives nullptr.
  return index < the_recording().log.size() ? the_recording().log[index].c_str() : nullptr;
}
RECORDING_API void recording_set_result(const char* name, uint64_t bits) {
  // Replaces any earlier lasting result for the name and keeps queued ones.
  the_recording().lasting[name] = bits;
}
RECORDING_API void recording_queue_result(const char* name, uint64_t bits) {
  the_recording().queued[name].push_back(bits);
}
RECORDING_API void recording_set_mouse(float x, float y) {
  the_recording().mouse_x = x;
  the_recording().mouse_y = y;
}
RECORDING_API void recording_set_texels(int32_t width, int32_t height, const uint32_t* texels) {
  Recording& r = the_recording();
  r.texel_width = width;
  r.texel_height = height;
  // Reads width*height values, so texels must point to that many.
  r.texels.assign(texels, texels + static_cast<size_t>(width) * height);
}
RECORDING_API void recording_patch_block(uint32_t index, uint32_t value) {
  // Patches accumulate until reset.
  the_recording().patches.emplace_back(index, value);
}
RECORDING_API const uint8_t* recording_last_data(size_t* size) {
  *size = the_recording().last_data.size();
  // The pointer stays valid until the next data-keeping call or reset.
  return the_recording().last_data.data();
}
