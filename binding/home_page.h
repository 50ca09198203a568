// The product's home page, opened by a click on the logo.
#pragma once

#include "platform/text.h"

// System.ini in the program's folder, section "Main", key "主页地址";
// our own address when the setting is missing or empty.
platform::Text home_page_address();

// Opens the home page in the browser; a failed start is ignored.
void open_home_page();
