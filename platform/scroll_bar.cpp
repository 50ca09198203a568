// Scroll bars: integer maximum and position; an event after each user move only.
#include <QScrollBar>

#include "platform/internal/controls.h"

namespace platform::internal {
namespace {

class ScrollBarControl : public WidgetControl {
 public:
  ScrollBarControl(QScrollBar* bar, Handler on_change) : WidgetControl(bar), bar_(bar) {
    QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this, on_change](int) {
      if (!writing_ && on_change) on_change();
    });
  }
  int32_t minimum() override { return bar_->minimum(); }
  void set_minimum(int32_t v) override {
    write([&] { bar_->setMinimum(v); });
  }
  int32_t maximum() override { return bar_->maximum(); }
  // A negative maximum behaves as 0.
  void set_maximum(int32_t v) override {
    write([&] { bar_->setMaximum(v < 0 ? 0 : v); });
  }
  int32_t position() override { return bar_->value(); }
  void set_position(int32_t v) override {
    write([&] { bar_->setValue(v); });
  }

 private:
  // Changes made by code (including a position clamped by a new range) raise no event.
  template <class F>
  void write(F change) {
    bool was = writing_;
    writing_ = true;
    change();
    writing_ = was;
  }

  QScrollBar* bar_;
  bool writing_ = false;
};

}  // namespace

std::unique_ptr<ControlBase> make_scroll_bar(const ControlSpec& spec, QWidget* parent) {
  auto orientation = spec.kind == ControlKind::HScrollBar ? Qt::Horizontal : Qt::Vertical;
  auto* bar = new QScrollBar(orientation, parent);
  bar->setRange(spec.minimum, spec.maximum < spec.minimum ? spec.minimum : spec.maximum);
  if (spec.maximum < 0) bar->setMaximum(0);
  bar->setValue(spec.position);
  bar->setSingleStep(1);
  bar->setPageStep(10);
  return std::make_unique<ScrollBarControl>(bar, spec.on_event);
}

}  // namespace platform::internal
