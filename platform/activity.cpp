/*
 * Keeps a growing count of toolkit events through an application-wide event filter installed on
 * first use. To that count it adds the X server input events reported through answer_epoch.
 */
#include "platform/activity.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <unordered_set>

#include "platform/internal/activity_filter.h"
#include "platform/internal/server_pointer.h"
#include "platform/internal/x11_display.h"

namespace platform {
namespace {

uint64_t g_toolkit_events = 0;
uint64_t g_unwatched = 0;

std::unordered_set<const QObject*>& tick_timers() {
  static std::unordered_set<const QObject*> timers;
  return timers;
}

// Counts what the toolkit delivers in the program's thread, the timer events
// of the ticks aside.
class ActivityFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Timer events of registered tick timers are left out. Returning false lets every event still
    // reach its target.
    if (!(event->type() == QEvent::Timer && tick_timers().count(watched) != 0)) ++g_toolkit_events;
    return false;
  }
};

void install_filter() {
  static bool installed = false;
  if (installed || !QCoreApplication::instance()) return;
  installed = true;
  QCoreApplication::instance()->installEventFilter(new ActivityFilter);
}

}  // namespace

namespace internal {

void count_not_as_activity(const QObject* tick_timer) {
  install_filter();
  tick_timers().insert(tick_timer);
  // Dropped on destruction, so a later object at the same address is not mistaken for a tick
  // timer.
  QObject::connect(tick_timer, &QObject::destroyed, [tick_timer] { tick_timers().erase(tick_timer); });
}

}  // namespace internal

uint64_t activity_count() {
  install_filter();
  Display* dpy = internal::x_display();
  const internal::AnswerEpoch epoch = dpy ? internal::answer_epoch(dpy) : internal::AnswerEpoch{};
  // Without an X watch the count grows on every call, so a caller never sees two equal counts and
  // never takes the program as idle.
  if (!epoch.watched) ++g_unwatched;
  return g_toolkit_events + epoch.events + g_unwatched;
}

void note_activity() { ++g_toolkit_events; }

}  // namespace platform
