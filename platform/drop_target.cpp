// The file drop target: registered on a window handle, it accepts dropped
// files only and raises got file with their paths.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/internal/controls.h"
#include "platform/text.h"

namespace platform::internal {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether text starts with the lower-case prefix, in either case.
bool starts_with_lower(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (size_t i = 0; i < lower_prefix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower_prefix[i]) return false;
  }
  return true;
}

// The file name of a file URI, percent-decoded to its bytes; nullopt for any
// other URI. A '%' that starts no escape stands for itself, and so do '?' and
// '#': a sender that leaves them unescaped means them as part of the name. No
// name holds a NUL: one stands as FF, which is no UTF-8 byte and so names no
// file either, instead of cutting the name short.
std::optional<std::string> local_file(std::string_view uri) {
  if (!starts_with_lower(uri, "file:")) return std::nullopt;
  uri.remove_prefix(5);
  if (uri.starts_with("//")) {  // an authority: none, or this machine
    uri.remove_prefix(2);
    if (starts_with_lower(uri, "localhost/")) uri.remove_prefix(9);
    if (!uri.starts_with('/')) return std::nullopt;
  }
  if (!uri.starts_with('/')) return std::nullopt;
  std::string path;
  for (size_t i = 0; i < uri.size(); ++i) {
    const int high = uri[i] == '%' && i + 2 < uri.size() ? hex_digit(uri[i + 1]) : -1;
    const int low = high >= 0 ? hex_digit(uri[i + 2]) : -1;
    if (low >= 0) {
      const int byte = high << 4 | low;
      path += byte ? static_cast<char>(byte) : '\xFF';
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

// The file names of a drag as the file system holds them, taken from the
// dragged bytes themselves: the toolkit's QUrl would put U+FFFD for a name that
// is not UTF-8, which then names another file. Empty when anything in the drag
// is not a local file.
std::vector<std::string> local_files(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QByteArray list = data->data(QStringLiteral("text/uri-list"));
  std::vector<std::string> paths;
  for (QByteArray line : list.split('\n')) {
    line = line.trimmed();  // lines end in CR LF, some senders' in LF only
    if (line.isEmpty() || line.startsWith('#')) continue;
    std::optional<std::string> path = local_file(std::string_view(line.constData(), line.size()));
    if (!path) return {};
    paths.push_back(std::move(*path));
  }
  return paths;
}

class DropFilter : public QObject {
 public:
  DropFilter(QObject* parent, TextHandler on_drop) : QObject(parent), on_drop_(std::move(on_drop)) {}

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
