// The engine's X errors. Xlib's default handler ends the process on any error,
// for instance when the host destroys the window the engine lives in, so the
// engine notes its errors instead. The handler is process-wide: errors of
// other connections go on to the handler it replaced (the host's, or Xlib's).
#pragma once

#include <X11/Xlib.h>

namespace plexa {

// Installs the handler (once); from then on the errors of the connection that
// `*engine_display` names at the time of each error are the engine's.
void watch_x_errors(Display* const* engine_display);

// The code of the engine's last error since reset_x_error(), 0 for none.
int x_error_code();
void reset_x_error();

}  // namespace plexa
