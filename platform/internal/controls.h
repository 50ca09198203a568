// The control kinds behind platform::Control, and how a form makes them.
#pragma once

#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/forms.h"

namespace platform::internal {

// Every operation a kind does not support: does nothing, reads as 0 or "".
class ControlBase : public Control {
 public:
  HWND window_handle() override { return 0; }
  int32_t left() override { return 0; }
  int32_t top() override { return 0; }
  int32_t width() override { return 0; }
  int32_t height() override { return 0; }
  void move(int32_t, int32_t, int32_t, int32_t) override {}
  Text caption() override { return ""; }
  void set_caption(const Text&) override {}
  bool hidden() override { return false; }
  void set_hidden(bool) override {}
  bool disabled() override { return false; }
  void set_disabled(bool) override {}
  int32_t minimum() override { return 0; }
  void set_minimum(int32_t) override {}
  int32_t maximum() override { return 0; }
  void set_maximum(int32_t) override {}
  int32_t position() override { return 0; }
  void set_position(int32_t) override {}
  int32_t pane_width(int32_t) override { return 0; }
  void set_pane_width(int32_t, int32_t) override {}
  Text pane_text(int32_t) override { return ""; }
  void set_pane_text(int32_t, const Text&) override {}
  int32_t interval() override { return 0; }
  void set_interval(int32_t) override {}
  bool register_drop(HWND) override { return false; }
  void set_dialog_kind(DialogKind) override {}
  void set_dialog_title(const Text&) override {}
  void set_filter(const Text&) override {}
  Text start_folder() override { return ""; }
  void set_start_folder(const Text&) override {}
  Text file_name() override { return ""; }
  void set_file_name(const Text&) override {}
  bool show_dialog() override { return false; }

  // The widget that children of this control are placed in (frames), else nullptr.
  virtual QWidget* container() { return nullptr; }
  // The visible widget, nullptr for invisible kinds.
  virtual QWidget* widget() { return nullptr; }
  // Called by the window after each change of its client size.
  virtual void window_resized(int32_t, int32_t) {}
};

// Places a widget, each value first brought into the toolkit's range: sizes
// 0 to QWIDGETSIZE_MAX (what a widget can take anyway), positions within as
// much either side of 0, so that no right or bottom edge overflows an int.
inline void set_widget_geometry(QWidget* widget, int64_t left, int64_t top, int64_t width,
                                int64_t height) {
  auto size = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, 0, QWIDGETSIZE_MAX));
  };
  auto place = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  };
  widget->setGeometry(place(left), place(top), size(width), size(height));
}

// A control shown as one widget: handle, place, size, hidden and disabled.
class WidgetControl : public ControlBase {
 public:
  explicit WidgetControl(QWidget* widget) : widget_(widget) {}
  HWND window_handle() override { return static_cast<HWND>(widget_->winId()); }
  int32_t left() override { return widget_->x(); }
  int32_t top() override { return widget_->y(); }
  int32_t width() override { return widget_->width(); }
  int32_t height() override { return widget_->height(); }
  void move(int32_t left, int32_t top, int32_t width, int32_t height) override {
    set_widget_geometry(widget_, left, top, width, height);
  }
  bool hidden() override { return widget_->isHidden(); }
  void set_hidden(bool hidden) override { widget_->setHidden(hidden); }
  bool disabled() override { return !widget_->isEnabled(); }
  void set_disabled(bool disabled) override { widget_->setEnabled(!disabled); }
  QWidget* widget() override { return widget_; }

 protected:
  QWidget* widget_;
};

// Makes the control of that kind; its widget (if any) is a child of parent.
std::unique_ptr<ControlBase> make_control(const ControlSpec& spec, QWidget* parent,
                                          QWidget* window);

std::unique_ptr<ControlBase> make_slider(const ControlSpec& spec, QWidget* parent);
std::unique_ptr<ControlBase> make_scroll_bar(const ControlSpec& spec, QWidget* parent);
std::unique_ptr<ControlBase> make_status_bar(const ControlSpec& spec, QWidget* parent);
std::unique_ptr<ControlBase> make_drop_target(const ControlSpec& spec);
std::unique_ptr<ControlBase> make_file_dialog(const ControlSpec& spec, QWidget* window);

// The top-level widget of a form (the owner of its popup menus).
QWidget* form_window(Form& form);

// Slider and scroll-bar values are stored within 0..32767.
inline int32_t clamp_slider_value(int32_t v) { return v < 0 ? 0 : v > 32767 ? 32767 : v; }

}  // namespace platform::internal
