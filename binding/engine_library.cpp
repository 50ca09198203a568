/*
 * Looks engine exports up by name. The first call loads the engine library once: from the
 * program's own folder when that folder is known and the load there succeeds, otherwise by bare
 * name through the loader's search path. Every later call reuses that handle, and a missing
 * library or export is reported through platform::fatal_error with the library and export named.
 */
#include "binding/engine_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/text.h"

namespace plexa_call {
namespace {

void* load_engine_library() {
  void* library = nullptr;
  const std::string folder = platform::native_program_folder();
  if (!folder.empty())
    library = dlopen((folder + "/" + kEngineLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) library = dlopen(kEngineLibrary, RTLD_NOW | RTLD_LOCAL);
  return library;
}

platform::Text missing_export_message(const char* name) {
  // "无法找到指定DLL库文件“%s”中的输出命令“%s”" with the file and the export.
  return GBK("无法找到指定DLL库文件“") + kEngineLibrary + GBK("”中的输出命令“") + name + GBK("”");
}

}  // namespace

void* resolve_export(const char* name) {
  // A function-local static, so the load runs on the first call only; a failed load stays null,
  // and every later lookup then goes straight to the error.
  static void* const library = load_engine_library();
  void* address = library ? dlsym(library, name) : nullptr;
  if (!address) platform::fatal_error(0, missing_export_message(name));
  return address;
}

}  // namespace plexa_call
