// Turning the toolkit's event loop while a test waits.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <functional>

namespace platform_test {

// A short blocking loop rather than processEvents: the X connection's output
// (replies to other clients, such as XDND status messages) is flushed only
// when the loop is about to block.
inline void pump() {
  QEventLoop loop;
  QTimer::singleShot(3, &loop, &QEventLoop::quit);
  loop.exec();
}

// Pumps events until done() or timeout_ms; returns done().
inline bool pump_until(const std::function<bool()>& done, int timeout_ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeout_ms) {
    pump();
    QThread::msleep(2);
  }
  return done();
}

inline void pump_for(int ms) {
  pump_until([] { return false; }, ms);
}

}  // namespace platform_test
