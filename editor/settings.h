// Editor settings read from System.ini in the program's folder.
#pragma once

#include "platform/text.h"

// The maker's home page: [Main] 主页地址, default https://plankard.example/.
platform::Text home_page_address();
