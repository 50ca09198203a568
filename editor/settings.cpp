/*
 * Reads the home page from System.ini beside the program on each call, using a built-in address
 * when the value is empty.
 */
#include "editor/settings.h"

#include "platform/files.h"

platform::Text home_page_address() {
  const platform::Text ini = platform::program_folder() + "/System.ini";
  platform::Text address = platform::read_ini(ini, "Main", GBK("主页地址"));
  if (address.empty()) address = "https://plankard.example/";
  return address;
}
