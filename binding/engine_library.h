// Loading the engine library and finding its exports by name.
#pragma once

namespace plexa_call {

// The file name the engine library is loaded by.
inline constexpr const char* kEngineLibrary = "libplexa.so";

// The address of the named export. The library is loaded at the first request:
// from the program's folder first, then through the ordinary library search.
// A missing library or export is a fatal runtime error (the process ends).
void* resolve_export(const char* name);

}  // namespace plexa_call
