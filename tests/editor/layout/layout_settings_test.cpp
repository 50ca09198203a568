// The layout settings come from System.ini in the program's folder, which is
// this test's own folder (the test executable lives alone in it). One test
// body, so no two cases write the file at the same time.
#include "editor/layout_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace {

struct IniCase {
  const char* name;
  const char* ini;  // UTF-8 file content; nullptr: no file at all
  const char* key_text;
  const char* start_folder;
};

void write_settings(const char* content) {
  const std::string path = platform::native_path(platform::settings_file());
  std::remove(path.c_str());
  if (content) std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

TEST(LayoutSettings, KeyTextAndStartFolderFromSystemIni) {
  ASSERT_EQ(platform::settings_file(), platform::program_folder() + "/System.ini");
  const std::vector<IniCase> cases = {
      {"no file", nullptr, "qx_vault_mrk_zp", ""},
      {"no section Main", "[Other]\n布局密钥=abc\n项目位置=/tmp\n", "qx_vault_mrk_zp", ""},
      {"section without the keys", "[Main]\nx=1\n", "qx_vault_mrk_zp", ""},
      {"empty values", "[Main]\n布局密钥=\n项目位置=\n", "qx_vault_mrk_zp", ""},
      {"both set", "[Main]\n项目位置=/srv/布局\n布局密钥=另一个key\n", "另一个key", "/srv/布局"},
      {"key text taken as it is", "[Main]\n布局密钥=qx_vault_mrk_zq\n", "qx_vault_mrk_zq", ""},
  };
  for (const auto& c : cases) {
    write_settings(c.ini);
    EXPECT_EQ(layout_key_text(), platform::gbk_from_utf8(c.key_text)) << c.name;
    EXPECT_EQ(layout::dialog_start_folder(), platform::gbk_from_utf8(c.start_folder)) << c.name;
  }
  // Read at every use: a change of the file is seen at once, and reading never writes it.
  write_settings("[Main]\n布局密钥=first\n");
  EXPECT_EQ(layout_key_text(), "first");
  write_settings("[Main]\n布局密钥=second\n");
  EXPECT_EQ(layout_key_text(), "second");
  write_settings(nullptr);
  layout_key_text();
  layout::dialog_start_folder();
  EXPECT_FALSE(platform::file_exists(platform::settings_file()));
}
