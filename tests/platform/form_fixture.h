// A shown window with one control of each kind, recording the events it raises.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "qt_pump.h"
#include "x_windows.h"

namespace platform_test {

// Test fixture that builds one form holding a control of each kind, opens it and waits until its X
// window can be seen, so each test starts from a form on screen. The handlers given in the spec
// append to the public fields, which tests read to check which events were raised and in what
// order.
class FormFixture : public testing::Test {
 protected:
  static constexpr const char* kTitle = "Platform Form Test";

  // The spec is filled in full before create, and the form is opened only after create succeeds.
  // The fixture waits until the window is viewable, then pumps a while longer so the created and
  // resized events arrive before any test reads them.
  void SetUp() override {
    using platform::ControlKind;
    platform::FormSpec spec;
    spec.title = kTitle;
    spec.x = 40;
    spec.y = 40;
    spec.outer_width = 520;
    spec.outer_height = 420;
    spec.on_created = [this] { events.push_back("created"); };
    // The size is read from form when the event is raised, not when the spec is built. A 520x420
    // spec therefore records "resized 520x420" once the form is open.
    spec.on_resized = [this] {
      events.push_back("resized " + std::to_string(form->client_width()) + "x" +
                       std::to_string(form->client_height()));
    };
    // The picture box is larger than its parent frame (600x500 inside 300x200), so the frame clips
    // it. The button starts disabled and the label starts hidden. The scroll bar and slider
    // handlers read each position back through form.
    spec.controls = {
        {.name = GBK("外形框1"),
         .kind = ControlKind::Frame,
         .x = 8,
         .y = 8,
         .width = 300,
         .height = 200},
        {.name = GBK("图片框2"),
         .kind = ControlKind::PictureBox,
         .parent = GBK("外形框1"),
         .x = 1,
         .y = 1,
         .width = 600,
         .height = 500},
        {.name = GBK("横向滚动条1"),
         .kind = ControlKind::HScrollBar,
         .x = 8,
         .y = 215,
         .width = 300,
         .height = 15,
         .on_event =
             [this] { scroll_events.push_back(form->control(GBK("横向滚动条1")).position()); }},
        {.name = GBK("滑块条1"),
         .kind = ControlKind::Slider,
         .x = 7,
         .y = 240,
         .width = 256,
         .height = 30,
         .minimum = 1,
         .maximum = 100,
         .position = 1,
         .on_event = [this] { slider_events.push_back(form->control(GBK("滑块条1")).position()); }},
        {.name = GBK("播放_按钮"),
         .kind = ControlKind::Button,
         .x = 300,
         .y = 240,
         .width = 71,
         .height = 40,
         .caption = GBK("播放"),
         .disabled = true,
         .on_event = [this] { ++clicks; }},
        {.name = GBK("标签1"),
         .kind = ControlKind::Label,
         .x = 400,
         .y = 36,
         .width = 24,
         .height = 16,
         .hidden = true},
        {.name = GBK("状态条1"),
         .kind = ControlKind::StatusBar,
         .x = 0,
         .y = 300,
         .width = 400,
         .height = 20,
         .pane_widths = {100, 50, 70}},
        {.name = GBK("时钟"),
         .kind = ControlKind::Timer,
         .interval_ms = 30,
         .on_event =
             [this] {
               // on_tick lets a test run its own code inside a timer event.
               ++ticks;
               if (on_tick) on_tick();
             }},
        {.name = GBK("拖放对象"),
         .kind = ControlKind::DropTarget,
         .on_text = [this](const platform::Text& t) { drops.push_back(t); }},
        {.name = GBK("通用对话框"), .kind = ControlKind::FileDialog, .default_extension = "rzlay"},
    };
    form = platform::Form::create(spec);
    // create returns null for a spec it rejects; the assertion ends the test there.
    ASSERT_TRUE(form);
    form->open();
    ASSERT_TRUE(
        pump_until([this] { return test_support::window_viewable(form->window_handle()); }));
    pump_for(50);
  }

  void TearDown() override {
    // The form is destroyed before pumping, so the events it leaves behind are handled before the
    // next test.
    form.reset();
    pump_for(20);
  }

  // Tests name controls in UTF-8, and the form is looked up with the GBK form of the name.
  platform::Control& control(const char* utf8_name) {
    return form->control(platform::gbk_from_utf8(utf8_name));
  }

  // The control's client area on the screen.
  test_support::Rect screen_rect(const char* utf8_name) {
    auto rect = test_support::window_rect(control(utf8_name).window_handle());
    // A window without a readable rectangle gives an empty Rect, so the tests' position checks
    // fail rather than crash.
    return rect ? *rect : test_support::Rect{};
  }

  std::unique_ptr<platform::Form> form;
  std::vector<std::string> events;
  std::vector<int32_t> scroll_events, slider_events;
  std::vector<platform::Text> drops;
  int clicks = 0, ticks = 0;
  std::function<void()> on_tick;  // run inside each timer event, when set
};

}  // namespace platform_test
