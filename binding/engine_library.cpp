#include "binding/engine_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/runtime.h"
#include "platform/text.h"

namespace plexa_call {
namespace {

// The folder of the running program file, from the kernel's link (native bytes).
std::string program_folder() {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void* load_engine_library() {
  void* library = nullptr;
  std::string folder = program_folder();
  if (!folder.empty())
    library = dlopen((folder + "/" + kEngineLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) library = dlopen(kEngineLibrary, RTLD_NOW | RTLD_LOCAL);
  return library;
}

platform::Text missing_export_message(const char* name) {
  // "无法找到指定DLL库文件“%s”中的输出命令“%s”" with the file and the export.
  return GBK("无法找到指定DLL库文件“") + kEngineLibrary + GBK("”中的输出命令“") + name +
         GBK("”");
}

}  // namespace

void* resolve_export(const char* name) {
  static void* const library = load_engine_library();
  void* address = library ? dlsym(library, name) : nullptr;
  if (!address) platform::fatal_error(0, missing_export_message(name));
  return address;
}

}  // namespace plexa_call
