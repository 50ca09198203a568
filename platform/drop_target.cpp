// The file drop target: registered on a window handle, it accepts dropped
// files only and raises got file with their paths.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

#include "platform/internal/controls.h"
#include "platform/internal/uri_list.h"
#include "platform/text.h"

namespace platform::internal {
namespace {

// The file names of a drag, empty when anything in it is not a local file.
std::vector<std::string> local_files(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QByteArray list = data->data(QStringLiteral("text/uri-list"));
  return local_files_of_uri_list(
      std::string_view(list.constData(), static_cast<size_t>(list.size())));
}

class DropFilter : public QObject {
 public:
  DropFilter(QObject* parent, TextHandler on_drop)
      : QObject(parent), on_drop_(std::move(on_drop)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (local_files(drag->mimeData()).empty()) {
          drag->ignore();
        } else {
          drag->setDropAction(Qt::CopyAction);
          drag->accept();
        }
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> paths = local_files(drop->mimeData());
        if (paths.empty()) {
          drop->ignore();
          return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // One file: its path. Several: every path followed by CR LF. A name
        // that does not convert exactly gives a path that names no file.
        Text text;
        if (paths.size() == 1) {
          text = system_path(paths.front());
        } else {
          for (const std::string& p : paths) text += system_path(p) + "\r\n";
        }
        if (on_drop_) on_drop_(text);
        return true;
      }
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  TextHandler on_drop_;
};

class DropTargetControl : public ControlBase {
 public:
  explicit DropTargetControl(TextHandler on_drop) : on_drop_(std::move(on_drop)) {}
  bool register_drop(HWND window) override {
    QWidget* target = window ? QWidget::find(static_cast<WId>(window)) : nullptr;
    if (!target) return false;
    if (registered_.contains(target)) return true;  // one filter per window
    registered_ << target;
    target->setAcceptDrops(true);
    target->installEventFilter(new DropFilter(target, on_drop_));
    return true;
  }

 private:
  TextHandler on_drop_;
  QList<QPointer<QWidget>> registered_;
};

}  // namespace

std::unique_ptr<ControlBase> make_drop_target(const ControlSpec& spec) {
  return std::make_unique<DropTargetControl>(spec.on_text);
}

}  // namespace platform::internal
