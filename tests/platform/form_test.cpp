// Loading a window from its table, and the controls' behaviour under real X input.
#include <QWidget>

#include "form_fixture.h"
#include "platform/internal/qt_text.h"
#include "test_support.h"

namespace platform_test {
namespace {

using namespace test_support;

// created must come before the first resize. The client size it reports equals the outer size
// asked for in the spec.
TEST_F(FormFixture, CreatedComesBeforeTheFirstResizeWithTheClientSize) {
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "created");
  EXPECT_EQ(events[1], "resized 520x420");
  // Clearing first means events.back() can only be the resize made below.
  events.clear();
  QWidget::find(form->window_handle())->resize(300, 250);
  ASSERT_TRUE(pump_until([this] { return !events.empty(); }));
  EXPECT_EQ(events.back(), "resized 300x250");
}

// Each control listed has a native window whose Qt object name is its UTF-8 name. The timer, drop
// target and file dialog are not listed.
TEST_F(FormFixture, ControlsCarryTheirNamesAndNativeWindows) {
  for (const char* name :
       {"外形框1", "图片框2", "横向滚动条1", "滑块条1", "播放_按钮", "标签1", "状态条1"}) {
    platform::HWND handle = control(name).window_handle();
    ASSERT_NE(handle, 0u) << name;
    QWidget* widget = QWidget::find(handle);
    ASSERT_TRUE(widget) << name;
    EXPECT_EQ(widget->objectName().toStdString(), name);
  }
  // The picture box is an X child of the frame's window, so the frame clips it.
  auto children = child_windows(control("外形框1").window_handle());
  EXPECT_NE(std::find(children.begin(), children.end(), control("图片框2").window_handle()),
            children.end());
  EXPECT_FALSE(window_viewable(control("标签1").window_handle()));
  EXPECT_TRUE(control("标签1").hidden());
}

TEST_F(FormFixture, MovingThePictureBoxInsideTheFrameScrollsIt) {
  platform::Control& box = control("图片框2");
  // Negative offsets place the box up and left of the frame's corner, so on screen it starts 40
  // and 30 pixels before the frame.
  box.move(-40, -30, 2048, 2048);
  EXPECT_EQ(box.left(), -40);
  EXPECT_EQ(box.top(), -30);
  EXPECT_EQ(box.width(), 2048);
  pump_for(30);
  Rect frame = screen_rect("外形框1");
  Rect canvas = screen_rect("图片框2");
  EXPECT_EQ(canvas.x, frame.x - 40);
  EXPECT_EQ(canvas.y, frame.y - 30);
  EXPECT_EQ(canvas.width, 2048);
}

// The spec places the bar at y=300 with width 400, yet it is laid along the bottom at full client
// width. After the resize to 400x300, top is 300-20=280.
TEST_F(FormFixture, StatusBarSitsAlongTheBottomEdgeWithItsPanes) {
  platform::Control& bar = control("状态条1");
  EXPECT_EQ(bar.height(), 20);
  EXPECT_EQ(bar.top(), form->client_height() - 20);
  EXPECT_EQ(bar.width(), form->client_width());
  EXPECT_EQ(bar.pane_width(1), 50);
  bar.set_pane_width(0, 333);
  bar.set_pane_text(2, GBK("拖动 1,2"));
  EXPECT_EQ(bar.pane_width(0), 333);
  EXPECT_EQ(bar.pane_text(2), GBK("拖动 1,2"));
  // A pane index past the three panes gives empty text.
  EXPECT_EQ(bar.pane_text(7), "");  // no such pane
  QWidget::find(form->window_handle())->resize(400, 300);
  pump_for(30);
  EXPECT_EQ(bar.top(), 280);
  EXPECT_EQ(bar.width(), 400);
}

TEST_F(FormFixture, ScrollBarMaximumAndCodeWrites) {
  platform::Control& bar = control("横向滚动条1");
  // A negative maximum is stored as 0.
  bar.set_maximum(-20);
  EXPECT_EQ(bar.maximum(), 0);
  bar.set_maximum(344);
  bar.set_position(100);
  EXPECT_EQ(bar.position(), 100);
  // Lowering the maximum below the position moves the position down to it, 100 to 50. Writes made
  // in code raise no scroll event.
  bar.set_maximum(50);  // clamps the position, still no event
  EXPECT_EQ(bar.position(), 50);
  pump_for(20);
  EXPECT_TRUE(scroll_events.empty());
}

TEST_F(FormFixture, ScrollBarUserMoveRaisesEventAfterTheMove) {
  platform::Control& bar = control("横向滚动条1");
  bar.set_maximum(344);
  Rect r = screen_rect("横向滚动条1");
  // A click 4 pixels inside the right edge lands on the right arrow. The event is raised after the
  // move, so the handler reads position 1.
  click_at(r.x + r.width - 4, r.y + r.height / 2);  // the right arrow
  ASSERT_TRUE(pump_until([this] { return !scroll_events.empty(); }));
  EXPECT_EQ(scroll_events.front(), 1);
}

TEST_F(FormFixture, DisabledButtonRaisesNoClick) {
  Rect r = screen_rect("播放_按钮");
  click_at(r.x + r.width / 2, r.y + r.height / 2);
  pump_for(100);
  EXPECT_EQ(clicks, 0);
  control("播放_按钮").set_disabled(false);
  // Pumping lets the enabled state take effect before the second click.
  pump_for(20);
  click_at(r.x + r.width / 2, r.y + r.height / 2);
  ASSERT_TRUE(pump_until([this] { return clicks == 1; }));
  EXPECT_EQ(control("播放_按钮").caption(), GBK("播放"));
}

TEST_F(FormFixture, TimerTicksFromLoadUntilStopped) {
  // At a 30 ms interval, three ticks should come well within the wait.
  ASSERT_TRUE(pump_until([this] { return ticks >= 3; }, 2000));
  // An interval of 0 stops the timer. The short pump lets the stop settle before the tick count is
  // taken.
  control("时钟").set_interval(0);
  pump_for(10);
  int stopped_at = ticks;
  pump_for(150);
  EXPECT_EQ(ticks, stopped_at);
}

TEST_F(FormFixture, MissingControlIsReportedNotInvented) {
  // A repeated name or a parent that is no container makes no window.
  platform::FormSpec bad;
  bad.title = "bad";
  bad.controls = {{.name = "a", .kind = platform::ControlKind::Label},
                  {.name = "b", .kind = platform::ControlKind::Label, .parent = "a"}};
  // A label is no container, so it cannot be a parent; create returns null rather than a partial
  // form.
  EXPECT_EQ(platform::Form::create(bad), nullptr);
  bad.controls = {{.name = "a", .kind = platform::ControlKind::Label},
                  {.name = "a", .kind = platform::ControlKind::Button}};
  EXPECT_EQ(platform::Form::create(bad), nullptr);
}

}  // namespace
}  // namespace platform_test
