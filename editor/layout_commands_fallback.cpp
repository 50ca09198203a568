// Stand-ins that let the program link while the layout-file commands are not
// built in; the real definitions replace them.
#include "editor/layout_commands.h"

__attribute__((weak)) void open_layout() {}
__attribute__((weak)) void save_layout() {}
