// The real engine library exports every name of the export table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(EngineLibrary, ExportsEveryNameOfTheTable) {
  void* library = dlopen(REAL_ENGINE_PATH, RTLD_LAZY | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  std::vector<std::string> missing;
#define PLEXA_EXPORT(group, ret, name, params, args) \
  if (!dlsym(library, #name)) missing.push_back(#name);
#include "plexa/plexa_exports.h"
#undef PLEXA_EXPORT
  EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

}  // namespace
