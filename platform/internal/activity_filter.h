#pragma once

class QObject;

namespace platform::internal {

// The timer events of `tick_timer` are no activity: a tick that changed
// nothing must not make the next one look needed.
void count_not_as_activity(const QObject* tick_timer);

}  // namespace platform::internal
