// The horizontal slider with the trackbar's rules: values stored within
// 0..32767, the shown position limited to the range while reading gives the
// stored value, events only for user moves.
#include <QKeyEvent>
#include <QSlider>

#include "platform/internal/controls.h"

namespace platform::internal {
namespace {

// Up and Page Up move toward the minimum, Down and Page Down toward the
// maximum, as on the trackbar (Qt's horizontal slider has them the other way).
class TrackSlider : public QSlider {
 public:
  explicit TrackSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Up:
        triggerAction(SliderSingleStepSub);
        break;
      case Qt::Key_Down:
        triggerAction(SliderSingleStepAdd);
        break;
      case Qt::Key_PageUp:
        triggerAction(SliderPageStepSub);
        break;
      case Qt::Key_PageDown:
        triggerAction(SliderPageStepAdd);
        break;
      default:
        QSlider::keyPressEvent(event);
        return;
    }
    event->accept();
  }
};

class SliderControl : public WidgetControl {
 public:
  SliderControl(TrackSlider* slider, const ControlSpec& spec)
      : WidgetControl(slider),
        slider_(slider),
        minimum_(clamp_slider_value(spec.minimum)),
        maximum_(clamp_slider_value(spec.maximum)),
        position_(clamp_slider_value(spec.position)) {
    show_stored();
    // actionTriggered comes for every user move (drag, track click, keys, wheel)
    // and never for a code write; the thumb position is already updated then.
    Handler on_change = spec.on_event;
    QObject::connect(slider_, &QSlider::actionTriggered, slider_, [this, on_change](int) {
      position_ = slider_->sliderPosition();
      if (on_change) on_change();
    });
  }

  int32_t minimum() override { return minimum_; }
  void set_minimum(int32_t v) override {
    minimum_ = clamp_slider_value(v);
    show_stored();
  }
  int32_t maximum() override { return maximum_; }
  void set_maximum(int32_t v) override {
    maximum_ = clamp_slider_value(v);
    show_stored();
  }
  int32_t position() override { return position_; }
  void set_position(int32_t v) override {
    position_ = clamp_slider_value(v);
    show_stored();
  }

 private:
  void show_stored() {
    int32_t high = maximum_ < minimum_ ? minimum_ : maximum_;
    slider_->setRange(minimum_, high);
    slider_->setValue(position_ < minimum_ ? minimum_ : position_ > high ? high : position_);
  }

  TrackSlider* slider_;
  int32_t minimum_, maximum_, position_;
};

}  // namespace

std::unique_ptr<ControlBase> make_slider(const ControlSpec& spec, QWidget* parent) {
  auto* slider = new TrackSlider(parent);
  slider->setSingleStep(1);
  slider->setPageStep(5);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(1);
  slider->setTracking(true);
  slider->setFocusPolicy(Qt::StrongFocus);
  return std::make_unique<SliderControl>(slider, spec);
}

}  // namespace platform::internal
