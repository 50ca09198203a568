// The common open/save dialog, on Qt's own dialog so it looks and behaves the
// same everywhere (and can be driven by tests).
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStringList>

#include "platform/internal/controls.h"
#include "platform/internal/qt_text.h"
#include "platform/internal/runtime_state.h"

namespace platform::internal {
namespace {

// "RZ布局文件(*.rzlay)|*.rzlay|All(*.*)|*.*" -> {"RZ布局文件(*.rzlay)", "All(*.*)"};
// a name that does not end with its patterns in parentheses gets them appended.
QStringList name_filters(const QString& filter) {
  QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (patterns.isEmpty()) continue;
    QString tail = QLatin1Char('(') + patterns + QLatin1Char(')');
    filters << (name.endsWith(tail) ? name : name + QLatin1Char(' ') + tail);
  }
  return filters;
}

// Icons and type names from the kind of entry alone. Qt's own provider asks the
// MIME database, which reads a file's first bytes when its name says nothing:
// a file that never answers (/proc/kmsg) would hang the dialog.
class PlainIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    return info.suffix().isEmpty() ? QStringLiteral("File")
                                   : info.suffix() + QStringLiteral(" File");
  }
};

// Asks before replacing a file and refuses a missing file or folder with boxes of this
// layer, so they surely take the focus. They belong to the dialog, not to the
// program: stderr reports them as "file dialog box [...]", apart from the
// program's own message boxes.
class CheckedFileDialog : public QFileDialog {
 public:
  CheckedFileDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title) {}

  void accept() override {
    chosen_.clear();
    QStringList chosen = selectedFiles();
    if (chosen.isEmpty()) return QFileDialog::accept();
    if (QFileInfo(chosen.front()).isDir()) return QFileDialog::accept();  // opens the folder
    // The name is converted here, once: what is checked below is the very file
    // that will be written or read.
    chosen_ = path_from_qstring(chosen.front());
    QFileInfo file(path_to_qstring(chosen_));
    Text name = path_from_qstring(QDir::toNativeSeparators(file.fileName()));
    if (!file.dir().exists()) {
      show_box("file dialog box",
               path_from_qstring(file.path()) +
                   GBK("\r\n路径不存在。\r\n请检查路径是否正确，然后重试。"),
               MB_ICONWARNING, from_qstring(windowTitle()));
      return;
    }
    if (acceptMode() == AcceptSave && file.exists()) {
      if (show_box("file dialog box", name + GBK(" 已存在。\r\n要替换它吗?"),
                   MB_YESNO | MB_ICONWARNING, from_qstring(windowTitle())) != IDYES)
        return;
    } else if (acceptMode() == AcceptOpen && !file.exists()) {
      show_box("file dialog box",
               name + GBK("\r\n找不到文件。\r\n请检查文件名是否正确，然后重试。"), MB_ICONWARNING,
               from_qstring(windowTitle()));
      return;
    }
    QFileDialog::accept();
  }

  // The accepted file, as the system's path text.
  const Text& chosen() const { return chosen_; }

 private:
  Text chosen_;
};

class FileDialogControl : public ControlBase {
 public:
  FileDialogControl(QWidget* window, const ControlSpec& spec)
      : window_(window), default_extension_(spec.default_extension) {}

  void set_dialog_kind(DialogKind kind) override { kind_ = kind; }
  void set_dialog_title(const Text& title) override { title_ = title; }
  void set_filter(const Text& filter) override { filter_ = filter; }
  Text start_folder() override { return start_folder_; }
  void set_start_folder(const Text& folder) override { start_folder_ = folder; }
  Text file_name() override { return file_name_; }
  void set_file_name(const Text& name) override { file_name_ = name; }

  bool show_dialog() override {
    write_stderr_line("file dialog [" + one_line(utf8_from_gbk(title_)) + "]");
    PlainIconProvider icons;  // outlives the dialog
    CheckedFileDialog dialog(window_, to_qstring(title_));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // CheckedFileDialog asks
    dialog.setWindowModality(Qt::ApplicationModal);
    if (kind_ == DialogKind::Save) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
    } else {
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
    }
    QStringList filters = name_filters(to_qstring(filter_));
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    QString suffix = to_qstring(default_extension_);
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    if (!start_folder_.empty()) dialog.setDirectory(path_to_qstring(start_folder_));
    // A name with a folder also opens that folder, as the last choice is offered again.
    if (!file_name_.empty()) dialog.selectFile(path_to_qstring(file_name_));

    if (exec_focused(dialog) != QDialog::Accepted || dialog.chosen().empty()) return false;
    file_name_ = dialog.chosen();
    return true;
  }

 private:
  QWidget* window_;
  Text default_extension_;
  DialogKind kind_ = DialogKind::Open;
  Text title_, filter_, start_folder_, file_name_;
};

}  // namespace

std::unique_ptr<ControlBase> make_file_dialog(const ControlSpec& spec, QWidget* window) {
  return std::make_unique<FileDialogControl>(window, spec);
}

}  // namespace platform::internal
