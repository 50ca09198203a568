// The simple control kinds: frame, picture box, label, button, timer.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/internal/controls.h"
#include "platform/internal/qt_text.h"
#include "platform/internal/server_pointer.h"

namespace platform::internal {
namespace {

class FrameControl : public WidgetControl {
 public:
  explicit FrameControl(QFrame* frame) : WidgetControl(frame) {}
  QWidget* container() override { return widget_; }
};

// Hosts the engine: a native window whose id stays valid for the program's life.
// The engine's window covers at most its surface; the box paints the rest in
// its own colour (the server keeps that paint off the engine's child window).
class PictureBoxControl : public WidgetControl {
 public:
  explicit PictureBoxControl(QWidget* box) : WidgetControl(box) {}
  QWidget* container() override { return widget_; }
};

class LabelControl : public WidgetControl {
 public:
  explicit LabelControl(QLabel* label) : WidgetControl(label), label_(label) {}
  Text caption() override { return from_qstring(label_->text()); }
  void set_caption(const Text& caption) override { label_->setText(to_qstring(caption)); }

 private:
  QLabel* label_;
};

class ButtonControl : public WidgetControl {
 public:
  ButtonControl(QPushButton* button, Handler on_click) : WidgetControl(button), button_(button) {
    // A disabled button emits no clicked signal, so it raises no event.
    QObject::connect(button_, &QPushButton::clicked, button_, [on_click] {
      if (on_click) on_click();
    });
  }
  Text caption() override { return from_qstring(button_->text()); }
  void set_caption(const Text& caption) override { button_->setText(to_qstring(caption)); }

 private:
  QPushButton* button_;
};

// Runs from the time the window is loaded; an interval of 0 stops it.
class TimerControl : public ControlBase {
 public:
  TimerControl(QWidget* window, int32_t interval_ms, Handler on_tick) : timer_(new QTimer(window)) {
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [on_tick] {
      if (!on_tick) return;
      internal::timer_event_begins();
      on_tick();
      internal::timer_event_ends();
    });
    set_interval(interval_ms);
  }
  int32_t interval() override { return interval_; }
  void set_interval(int32_t ms) override {
    interval_ = ms < 0 ? 0 : ms;
    if (interval_ == 0) {
      timer_->stop();
    } else {
      timer_->start(interval_);
    }
  }

 private:
  QTimer* timer_;
  int32_t interval_ = 0;
};

}  // namespace

std::unique_ptr<ControlBase> make_control(const ControlSpec& spec, QWidget* parent,
                                          QWidget* window) {
  switch (spec.kind) {
    case ControlKind::Frame: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::Box | QFrame::Plain);
      frame->setLineWidth(1);
      return std::make_unique<FrameControl>(frame);
    }
    case ControlKind::PictureBox: {
      auto* box = new QWidget(parent);
      box->setAutoFillBackground(true);
      return std::make_unique<PictureBoxControl>(box);
    }
    case ControlKind::Label: {
      auto* label = new QLabel(to_qstring(spec.caption), parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      label->setFocusPolicy(Qt::NoFocus);
      return std::make_unique<LabelControl>(label);
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(to_qstring(spec.caption), parent);
      button->setFocusPolicy(Qt::StrongFocus);
      button->setAutoDefault(false);
      return std::make_unique<ButtonControl>(button, spec.on_event);
    }
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
      return make_scroll_bar(spec, parent);
    case ControlKind::Slider:
      return make_slider(spec, parent);
    case ControlKind::StatusBar:
      return make_status_bar(spec, parent);
    case ControlKind::Timer:
      return std::make_unique<TimerControl>(window, spec.interval_ms, spec.on_event);
    case ControlKind::DropTarget:
      return make_drop_target(spec);
    case ControlKind::FileDialog:
      return make_file_dialog(spec, window);
  }
  return nullptr;
}

}  // namespace platform::internal
