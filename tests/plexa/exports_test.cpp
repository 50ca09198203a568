// The library exports exactly the names of the export table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

const char* const kTable[] = {
#define PLEXA_EXPORT(group, ret, name, params, args) #name,
#include "plexa/plexa_exports.h"
#undef PLEXA_EXPORT
};

TEST(Exports, EveryNameOfTheTableIsExported) {
  void* library = dlopen(PLEXA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : kTable) EXPECT_NE(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

TEST(Exports, NothingElseIsExported) {
  FILE* pipe = popen("nm -D --defined-only " PLEXA_LIBRARY, "r");
  ASSERT_NE(pipe, nullptr);
  const std::set<std::string> table(std::begin(kTable), std::end(kTable));
  char line[512];
  int defined = 0;
  while (std::fgets(line, sizeof line, pipe)) {
    char address[64], type[8], name[400];
    if (std::sscanf(line, "%63s %7s %399s", address, type, name) != 3) continue;
    EXPECT_TRUE(table.count(name)) << name << " is exported";
    ++defined;
  }
  pclose(pipe);
  EXPECT_EQ(defined, int(table.size()));
}

// The engine stands alone: no code of the platform layer is linked in (the
// library's own symbol table names every function it holds, hidden or not).
TEST(Exports, NoCodeOfThePlatformLayerIsLinkedIn) {
  FILE* pipe = popen("nm -C " PLEXA_LIBRARY " 2>&1", "r");
  ASSERT_NE(pipe, nullptr);
  char line[1024];
  int symbols = 0;
  while (std::fgets(line, sizeof line, pipe)) {
    ++symbols;
    EXPECT_EQ(std::strstr(line, "platform::"), nullptr) << line;
  }
  pclose(pipe);
  EXPECT_GT(symbols, 100) << "the library has no symbol table to check";
}

}  // namespace
