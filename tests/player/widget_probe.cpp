// Test-only observer, loaded into the program under test with LD_PRELOAD.
// It changes nothing in the program: it answers "dump" on the local socket named
// by $WIDGET_PROBE_SOCKET with the state of every named widget, read on the GUI
// thread, so a test can check captions, enabled states and slider ranges as the
// user sees them. One line per widget, tab-separated, UTF-8, then an empty line:
//   name class text enabled visible value minimum maximum
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

namespace {

QByteArray describe(QWidget* widget) {
  QString text;
  int value = 0, minimum = 0, maximum = 0;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
  if (widget->isWindow()) text = widget->windowTitle();
  if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
    value = slider->value();
    minimum = slider->minimum();
    maximum = slider->maximum();
  }
  QStringList fields{widget->objectName(),
                     widget->metaObject()->className(),
                     text,
                     QString::number(widget->isEnabled()),
                     QString::number(widget->isVisible()),
                     QString::number(value),
                     QString::number(minimum),
                     QString::number(maximum)};
  return fields.join('\t').toUtf8() + '\n';
}

QByteArray dump() {
  QByteArray out;
  for (QWidget* widget : QApplication::allWidgets())
    if (!widget->objectName().isEmpty() || widget->isWindow()) out += describe(widget);
  return out + '\n';
}

void start_probe() {
  const QString name = qEnvironmentVariable("WIDGET_PROBE_SOCKET");
  if (name.isEmpty()) return;
  auto* server = new QLocalServer(QCoreApplication::instance());
  QLocalServer::removeServer(name);
  if (!server->listen(name)) return;
  QObject::connect(server, &QLocalServer::newConnection, server, [server] {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        while (socket->canReadLine())
          if (socket->readLine().trimmed() == "dump") socket->write(dump());
        socket->flush();
      });
    }
  });
}

// Runs inside the application object's construction; the server is made once
// the event loop turns.
void on_application_start() { QTimer::singleShot(0, start_probe); }

__attribute__((constructor)) void install() { qAddPreRoutine(on_application_start); }

}  // namespace
