// The slider's trackbar rules: stored values, shown values, and which moves raise events.
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include "form_fixture.h"
#include "test_support.h"

namespace platform_test {
namespace {

using namespace test_support;

class SliderTest : public FormFixture {
 protected:
  platform::Control& slider() { return control("滑块条1"); }
  QSlider* widget() { return static_cast<QSlider*>(QWidget::find(slider().window_handle())); }
  QPoint thumb_center() {
    QStyleOptionSlider option;
    option.initFrom(widget());
    option.orientation = Qt::Horizontal;
    option.minimum = widget()->minimum();
    option.maximum = widget()->maximum();
    option.sliderPosition = widget()->sliderPosition();
    option.sliderValue = widget()->value();
    option.tickPosition = widget()->tickPosition();
    option.tickInterval = widget()->tickInterval();
    option.subControls = QStyle::SC_SliderHandle;
    return widget()
        ->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, widget())
        .center();
  }
};

TEST_F(SliderTest, WritesAreLimitedAndReadBackAsStored) {
  struct Case {
    int32_t minimum, maximum, position;
    int32_t read_minimum, read_maximum, read_position, shown_position;
  } cases[] = {
      {1, 100, 40000, 1, 100, 32767, 100},  // too large: stored as 32767, shown at the maximum
      {1, 100, -5, 1, 100, 0, 1},           // negative: stored as 0, shown at the minimum
      {10, 100, 3, 10, 100, 3, 10},         // below the minimum: shown there, read as written
      {0, 40000, 32767, 0, 32767, 32767, 32767},
      {-7, 50, 20, 0, 50, 20, 20},
  };
  for (const Case& c : cases) {
    slider().set_minimum(c.minimum);
    slider().set_maximum(c.maximum);
    slider().set_position(c.position);
    EXPECT_EQ(slider().minimum(), c.read_minimum) << c.position;
    EXPECT_EQ(slider().maximum(), c.read_maximum) << c.position;
    EXPECT_EQ(slider().position(), c.read_position) << c.position;
    EXPECT_EQ(widget()->value(), c.shown_position) << c.position;
  }
  pump_for(20);
  EXPECT_TRUE(slider_events.empty()) << "a write from code raised an event";
}

TEST_F(SliderTest, UserDragRaisesEventsWithThePositionAlreadyUpdated) {
  Rect r = screen_rect("滑块条1");
  QPoint thumb = thumb_center();
  int x = r.x + thumb.x(), y = r.y + thumb.y();
  move_pointer(x, y);
  pump_for(20);
  press_button(1);
  for (int step = 1; step <= 10; ++step) {
    pump_for(10);
    move_pointer(x + step * 10, y);
  }
  pump_for(20);
  release_button(1);
  ASSERT_TRUE(pump_until([this] { return slider_events.size() >= 3; }));
  pump_for(50);
  // Each event saw the new position; the last one is what reading gives now.
  // 100 pixels of a 256-pixel track: far more than the page steps a track click makes.
  EXPECT_GT(slider_events.back(), 25);
  EXPECT_EQ(slider_events.back(), slider().position());
  EXPECT_EQ(widget()->value(), slider().position());
  // No extra event for the end of tracking: the release moved nothing.
  size_t after_drag = slider_events.size();
  pump_for(50);
  EXPECT_EQ(slider_events.size(), after_drag);
}

TEST_F(SliderTest, KeysMoveByLineAndPageAsOnTheTrackbar) {
  slider().set_position(50);
  widget()->setFocus();
  pump_for(20);
  struct Case {
    const char* key;
    int32_t expected;
  } cases[] = {{"Right", 51}, {"Left", 50}, {"Down", 51}, {"Up", 50}, {"Next", 55}, {"Prior", 50}};
  for (const Case& c : cases) {
    size_t before = slider_events.size();
    keys(c.key);
    ASSERT_TRUE(pump_until([&] { return slider_events.size() == before + 1; })) << c.key;
    EXPECT_EQ(slider_events.back(), c.expected) << c.key;
  }
}

TEST_F(SliderTest, UserMoveAfterAnOutOfRangeWriteStoresTheThumb) {
  slider().set_position(0);  // read back as 0, thumb shown at 1
  widget()->setFocus();
  pump_for(20);
  keys("Right");
  ASSERT_TRUE(pump_until([this] { return !slider_events.empty(); }));
  EXPECT_EQ(slider().position(), 2);
}

}  // namespace
}  // namespace platform_test
