// A window loaded from its table of controls.
#include <QApplication>
#include <QResizeEvent>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/forms.h"
#include "platform/internal/controls.h"
#include "platform/internal/qt_text.h"
#include "platform/internal/runtime_state.h"
#include "platform/runtime.h"

namespace platform {
namespace {

using internal::ControlBase;

class FormWindow : public QWidget {
 public:
  std::function<void(int, int)> resized;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (resized) resized(width(), height());
  }
};

class FormImpl : public Form {
 public:
  explicit FormImpl(const FormSpec& spec)
      : on_created_(spec.on_created), on_resized_(spec.on_resized) {
    window_ = new FormWindow;
    window_->setWindowTitle(to_qstring(spec.title));
    window_->setObjectName(to_qstring(spec.title));
    window_->move(spec.x, spec.y);
    window_->resize(spec.outer_width, spec.outer_height);
    window_->resized = [this](int w, int h) {
      for (auto& c : controls_) c->window_resized(w, h);
      if (on_resized_) on_resized_();
    };
  }
  ~FormImpl() override {
    window_->resized = nullptr;
    controls_.clear();
    delete window_;
  }

  // False when a name is repeated or a parent is not an earlier container.
  bool add(const ControlSpec& spec) {
    if (by_name_.count(spec.name)) return false;
    QWidget* parent = window_;
    if (!spec.parent.empty()) {
      auto found = by_name_.find(spec.parent);
      if (found == by_name_.end() || !controls_[found->second]->container()) return false;
      parent = controls_[found->second]->container();
    }
    std::unique_ptr<ControlBase> control = internal::make_control(spec, parent, window_);
    if (!control) return false;
    if (QWidget* w = control->widget()) {
      w->setObjectName(to_qstring(spec.name));
      // Every visible control is a native window: its id is valid at once, and
      // the X stacking of siblings follows the table order.
      w->setAttribute(Qt::WA_NativeWindow);
      if (spec.kind != ControlKind::StatusBar)
        internal::set_widget_geometry(w, spec.x, spec.y, spec.width, spec.height);
      if (spec.hidden) w->hide();
      if (spec.disabled) w->setEnabled(false);
    }
    by_name_[spec.name] = controls_.size();
    controls_.push_back(std::move(control));
    return true;
  }

  // Native windows are made in table order, before anything can use their ids.
  void create_native_windows() {
    window_->winId();
    for (auto& c : controls_)
      if (QWidget* w = c->widget()) w->winId();
  }

  void open() override {
    if (on_created_) on_created_();
    window_->show();
    // A program's main window starts active, with the keyboard focus.
    window_->raise();
    window_->activateWindow();
  }

  Control& control(const Text& name) override {
    auto found = by_name_.find(name);
    if (found == by_name_.end()) fatal_error(0, GBK("找不到控件：") + name);
    return *controls_[found->second];
  }
  HWND window_handle() override { return static_cast<HWND>(window_->winId()); }
  int32_t client_width() override { return window_->width(); }
  int32_t client_height() override { return window_->height(); }

  QWidget* window() { return window_; }

 private:
  FormWindow* window_;
  Handler on_created_, on_resized_;
  std::vector<std::unique_ptr<ControlBase>> controls_;
  std::map<Text, size_t> by_name_;
};

}  // namespace

namespace internal {
QWidget* form_window(Form& form) { return static_cast<FormImpl&>(form).window(); }
}  // namespace internal

std::unique_ptr<Form> Form::create(const FormSpec& spec) {
  internal::ensure_application();
  auto form = std::make_unique<FormImpl>(spec);
  for (const ControlSpec& c : spec.controls)
    if (!form->add(c)) return nullptr;
  form->create_native_windows();
  return form;
}

}  // namespace platform
