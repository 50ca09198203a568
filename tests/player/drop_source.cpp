// Test helper: a small window that drags the files named on its command line
// (XDND, as a file manager would) once the left button goes down on it.
//   drop_source X Y FILE...   window "drop source" at (X, Y), 60 x 60
// Prints "dropped" or "not dropped" when the drag ends. It stays a few seconds
// more: the target fetches the dropped data from the source after the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DropSource : public QWidget {
 public:
  explicit DropSource(QList<QUrl> files) : files_(std::move(files)) {
    setWindowTitle("drop source");
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(files_);
    drag->setMimeData(data);
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    std::printf(action == Qt::IgnoreAction ? "not dropped\n" : "dropped\n");
    std::fflush(stdout);
    QTimer::singleShot(3000, qApp, &QApplication::quit);
  }

 private:
  QList<QUrl> files_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) return 2;
  QList<QUrl> files;
  for (int i = 3; i < args.size(); ++i) files << QUrl::fromLocalFile(args[i]);
  DropSource window(files);
  window.setGeometry(args[1].toInt(), args[2].toInt(), 60, 60);
  window.show();
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
