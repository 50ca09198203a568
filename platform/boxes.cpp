// Message boxes, the text input box and the clipboard.
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cerrno>

#include "platform/forms.h"
#include "platform/internal/qt_text.h"
#include "platform/internal/runtime_state.h"

namespace platform {

namespace internal {

// Writes with raw write() calls, looping over partial writes and retrying on EINTR. Any other
// error, or a write of zero bytes, drops the rest of the line.
void write_stderr_line(const std::string& utf8_line) {
  std::string line = utf8_line + "\n";
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

int exec_focused(QDialog& dialog) {
  // A zero-delay single shot runs once exec() has started the dialog's own loop, raising and
  // activating the shown dialog. Its context object is the dialog, so the call is dropped if the
  // dialog goes first.
  QTimer::singleShot(0, &dialog, [&dialog] {
    dialog.raise();
    dialog.activateWindow();
  });
  return dialog.exec();
}

// Each CR LF pair, lone CR or lone LF becomes the two characters backslash and n, so "a\r\nb\rc"
// gives a\nb\nc on one line.
std::string one_line(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace internal

namespace {

// Windows text uses CR LF; the toolkit wants bare LF.
QString box_text(const Text& text) {
  QString s = to_qstring(text);
  // CR LF is replaced before lone CR; the other order would turn each CR LF into two line breaks.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

}  // namespace

int32_t message_box(const Text& text, uint32_t flags, const Text& title) {
  return internal::show_box("message box", text, flags, title);
}

int32_t internal::show_box(const char* kind, const Text& text, uint32_t flags, const Text& title) {
  // The box is logged to stderr before it is shown, with title and text each flattened to one
  // line.
  internal::write_stderr_line(std::string(kind) + " [" + internal::one_line(utf8_from_gbk(title)) +
                              "] " + internal::one_line(utf8_from_gbk(text)));
  internal::ensure_application();

  QMessageBox box;
  box.setWindowTitle(box_text(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(box_text(text));
  box.setWindowModality(Qt::ApplicationModal);
  // The high nibble picks the icon as the Windows MB_ICON values do: 0x10 error, 0x20 question,
  // 0x30 warning, 0x40 information. Any other value shows none.
  switch (flags & 0xF0) {
    case 0x10:
      box.setIcon(QMessageBox::Critical);
      break;
    case 0x20:
      box.setIcon(QMessageBox::Question);
      break;
    case 0x30:
      box.setIcon(QMessageBox::Warning);
      break;
    case 0x40:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }

  // The button sets of the Windows box, with the ids they return.
  struct Choice {
    QMessageBox::StandardButton button;
    int32_t id;
  };
  std::vector<Choice> choices;
  // The low nibble picks the button set as the Windows MB_ values do. 0 and any value above 5 give
  // OK alone.
  switch (flags & 0x0F) {
    case 1:
      choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case 2:
      choices = {{QMessageBox::Abort, IDABORT},
                 {QMessageBox::Retry, IDRETRY},
                 {QMessageBox::Ignore, IDIGNORE}};
      break;
    case 3:
      choices = {
          {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case 4:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
      break;
    case 5:
      choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    default:
      choices = {{QMessageBox::Ok, IDOK}};
      break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  // The first button of the set is the default.
  box.setDefaultButton(choices.front().button);
  // Closing the box counts as Cancel where there is one, else as the only button.
  QMessageBox::StandardButton escape =
      choices.size() == 1 ? choices.front().button : QMessageBox::NoButton;
  // Yes/No has no Cancel and two buttons, so it gets no escape button, while OK alone uses OK as
  // its escape.
  for (const Choice& c : choices)
    if (c.id == IDCANCEL) escape = c.button;
  if (escape != QMessageBox::NoButton) box.setEscapeButton(escape);

  internal::exec_focused(box);
  QAbstractButton* clicked = box.clickedButton();
  for (const Choice& c : choices)
    if (clicked && box.standardButton(clicked) == c.button) return c.id;
  return escape == QMessageBox::NoButton ? IDCANCEL : choices.front().id;
}

bool input_box(const Text& prompt, const Text& title, const Text& initial, Text* result) {
  internal::write_stderr_line("input box [" + internal::one_line(utf8_from_gbk(title)) + "] " +
                              internal::one_line(utf8_from_gbk(prompt)));
  internal::ensure_application();
  QInputDialog dialog;
  dialog.setWindowTitle(box_text(title));
  dialog.setLabelText(box_text(prompt));
  dialog.setTextValue(to_qstring(initial));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowModality(Qt::ApplicationModal);
  // Rejecting or closing the dialog returns false and leaves result untouched.
  if (internal::exec_focused(dialog) != QDialog::Accepted) return false;
  // A null result still reports acceptance, without handing back the text.
  if (result) *result = from_qstring(dialog.textValue());
  return true;
}

bool set_clipboard_text(const Text& text) {
  if (!QApplication::instance()) return false;
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(to_qstring(text), QClipboard::Clipboard);
  // True only when the clipboard reports this program as its owner after the set.
  return clipboard->ownsClipboard();
}

}  // namespace platform
