#include "binding/home_page.h"

#include "platform/files.h"
#include "platform/winapi.h"

platform::Text home_page_address() {
  platform::Text address = platform::read_ini(platform::settings_file(), "Main", GBK("主页地址"));
  return address.empty() ? platform::Text("https://plankard.example/") : address;
}

void open_home_page() {
  // The address goes to the URL opener as one argument, never through a shell.
  platform::open_url(home_page_address());
}
