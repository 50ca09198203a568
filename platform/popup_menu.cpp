// Popup menus: shown at the cursor + (3, 3); the chosen command is queued so
// it runs after the handler that showed the menu has returned.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <map>

#include "platform/forms.h"
#include "platform/internal/controls.h"
#include "platform/internal/qt_text.h"
#include "platform/internal/runtime_state.h"
#include "platform/internal/server_pointer.h"

namespace platform {
namespace {

class PopupMenuImpl : public PopupMenu {
 public:
  PopupMenuImpl(QWidget* owner, const Text& name) : menu_(new QMenu(owner)), name_(name) {
    menu_->setObjectName(to_qstring(name));
  }
  // The owner window may have been destroyed first, taking the menu with it.
  ~PopupMenuImpl() override { delete menu_.data(); }

  void add_entry(const Text& name, const Text& caption, Handler command) override {
    if (!menu_) return;
    QAction* action = menu_->addAction(to_qstring(caption));
    action->setObjectName(to_qstring(name));
    entries_[name] = {action, std::move(command)};
  }
  void add_separator() override {
    if (menu_) menu_->addSeparator();
  }
  Text caption(const Text& entry_name) override {
    auto found = entries_.find(entry_name);
    return found == entries_.end() || !found->second.action
               ? ""
               : from_qstring(found->second.action->text());
  }
  void set_caption(const Text& entry_name, const Text& caption) override {
    auto found = entries_.find(entry_name);
    if (found != entries_.end() && found->second.action)
      found->second.action->setText(to_qstring(caption));
  }

  void popup() override {
    if (!menu_) return;
    internal::write_stderr_line("popup menu [" + internal::one_line(utf8_from_gbk(name_)) + "]");
    // The caller may have seen the button press on the X server before the toolkit
    // handled it; left queued, that press would reach the open menu as a click
    // outside it and close the menu at once. Let the window have it first.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QAction* chosen = menu_->exec(QCursor::pos() + QPoint(3, 3));
    // The menu's loop may have taken any time: the caller asks the pointer again.
    internal::forget_pointer_answer();
    if (!chosen) return;
    for (auto& [name, entry] : entries_) {
      if (entry.action != chosen || !entry.command) continue;
      Handler command = entry.command;
      QTimer::singleShot(0, qApp, [command] { command(); });
      return;
    }
  }

 private:
  struct Entry {
    QPointer<QAction> action;
    Handler command;
  };
  QPointer<QMenu> menu_;
  Text name_;
  std::map<Text, Entry> entries_;
};

}  // namespace

std::unique_ptr<PopupMenu> PopupMenu::create(Form& owner, const Text& name) {
  return std::make_unique<PopupMenuImpl>(internal::form_window(owner), name);
}

}  // namespace platform
