// How the recording engine writes a call into its log, shared with the tests
// so that expected lines are built the same way: name(arg, arg, ...).
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plexa/plexa.h"

namespace recording {

inline std::string format_arg(int32_t v) { return std::to_string(v); }
inline std::string format_arg(uint32_t v) { return std::to_string(v); }
inline std::string format_arg(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}
// Texts are quoted as their bytes; a null text is null.
inline std::string format_arg(const char* v) { return v ? "\"" + std::string(v) + "\"" : "null"; }
inline std::string format_arg(EngineRoutine v) {
  if (!v) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "routine@%" PRIxPTR, reinterpret_cast<uintptr_t>(v));
  return text;
}
// Data addresses vary from run to run: only whether there is one is logged.
inline std::string format_arg(const void* v) { return v ? "ptr" : "null"; }
inline std::string format_arg(const float* v) { return v ? "ptr" : "null"; }
inline std::string format_arg(const uint32_t* v) { return v ? "ptr" : "null"; }

// An argument already written out (a block).
struct Raw {
  std::string text;
};
inline std::string format_arg(const Raw& v) { return v.text; }

// A quad or triple block, as its words in hex.
inline std::string format_block(const uint32_t* words, size_t count) {
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "%s%08" PRIx32, i ? " " : "", words[i]);
    text += word;
  }
  return text + "]";
}

template <class... Args>
std::string format_call(const char* name, Args... args) {
  std::string line = name;
  line += "(";
  bool first = true;
  ((line += (first ? "" : ", ") + format_arg(args), first = false), ...);
  return line + ")";
}

}  // namespace recording
