// Included by every source that defines exports: the table's functions get
// default visibility, everything else in the library stays hidden.
#pragma once

#pragma GCC visibility push(default)
#include "plexa.h"
#pragma GCC visibility pop
