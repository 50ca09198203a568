/*
 * Notes the code of X errors on the engine's connection and passes every other connection's errors
 * to the handler that was replaced.
 */
#include "x_errors.h"

namespace plexa {
namespace {

Display* const* g_engine_display = nullptr;
XErrorHandler g_replaced = nullptr;
int g_error_code = 0;

int note_x_error(Display* display, XErrorEvent* event) {
  // The engine's connection is read through the pointer when each error arrives.
  if (g_engine_display && display == *g_engine_display) {
    g_error_code = event->error_code;
    return 0;
  }
  return g_replaced ? g_replaced(display, event) : 0;
}

}  // namespace

void watch_x_errors(Display* const* engine_display) {
  static bool installed = false;
  g_engine_display = engine_display;
  // Installing twice would make note_x_error replace itself and lose the earlier handler.
  if (installed) return;
  installed = true;
  g_replaced = XSetErrorHandler(note_x_error);
}

int x_error_code() { return g_error_code; }
void reset_x_error() { g_error_code = 0; }

}  // namespace plexa
