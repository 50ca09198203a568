// The built-in logo: a 48 x 48 PNG, 8 bits per channel with alpha.
#pragma once

#include <cstddef>

#include "binding/records.h"

inline constexpr size_t kLogoImageSize = 4390;

const Bytes& logo_image();
