// The editor in this process under the test X server: real XTest input, the
// real engine drawing into the canvas, pixels read back from the screen.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include <cstdio>
#include <fstream>

#include "binding/home_page.h"
#include "editor/canvas.h"
#include "editor/item_commands.h"
#include "editor/model.h"
#include "editor/tick.h"
#include "editor/window.h"
#include "editor_session.h"
#include "platform/text.h"
#include "png_writer.h"

using namespace editor_test;

namespace {

constexpr uint32_t kDark = 0xFF203040;  // a background the white handles show on

std::string image(const std::string& name, int w, int h, uint32_t argb) {
  const std::string path = scratch_path(name);
  test_png::write_solid(path, w, h, argb);
  return path;
}

platform::Text pane(int index) { return status_bar().pane_text(index); }

std::string rect_text(const ItemRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}

// A text box drawn with the mouse, the pointer then parked on empty canvas.
ItemRect draw_box(int x, int y, int w, int h) {
  drag_on_canvas(x, y, x + w, y + h);
  move_to_canvas(600, 500);
  settle();
  return items.back().rect;
}

class EditorX : public ::testing::Test {
 protected:
  void SetUp() override { start_editor(); }
  void TearDown() override { reset_editor(); }

  void dark_background() { open_image_file(image("dark.png", 700, 560, kDark)); }
};

// ---------------------------------------------------------------- images

TEST_F(EditorX, FirstImageBecomesTheBackgroundAtTheCanvasOrigin) {
  const std::string path = image("back ground.png", 300, 200, 0xFFFF0000);
  open_image_file(path);
  settle();

  EXPECT_EQ(has_background, 1);
  EXPECT_EQ(background_path, path);
  EXPECT_EQ(canvas_box().width(), 300);
  EXPECT_EQ(canvas_box().height(), 200);
  EXPECT_EQ(canvas_width, 300);
  EXPECT_EQ(canvas_height, 200);
  EXPECT_EQ(pane(0), path + GBK(",宽:300 高:200"));
  EXPECT_EQ(hscroll_bar().position(), 0);
  EXPECT_EQ(vscroll_bar().position(), 0);
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(near_colour(canvas_pixel(0, 0), 0xFF0000));
  EXPECT_TRUE(near_colour(canvas_pixel(299, 199), 0xFF0000));
}

TEST_F(EditorX, LaterImagesBecomeSelectedItemsWithTheirBorderHidden) {
  open_image_file(image("red.png", 300, 200, 0xFFFF0000));
  const std::string blue = image("blue.png", 40, 30, 0xFF0000FF);
  open_image_file(blue);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(selected_index, 1);
  const LayoutItem& item = items[0];
  EXPECT_EQ(rect_text(item.rect), "0,0,40,30");
  EXPECT_EQ(item.border_hidden, 1);
  EXPECT_EQ(item.is_image, 1);
  EXPECT_EQ(item.image_path, blue);
  EXPECT_EQ(item.text, "");

  open_image_file(image("green.png", 20, 20, 0xFF00FF00));
  EXPECT_EQ(selected_index, 2);
  settle();
  EXPECT_TRUE(near_colour(canvas_pixel(10, 10), 0x00FF00));  // the later item on top
  EXPECT_TRUE(near_colour(canvas_pixel(30, 25), 0x0000FF));
  EXPECT_TRUE(near_colour(canvas_pixel(60, 60), 0xFF0000));
  EXPECT_EQ(canvas_box().width(), 300);  // the canvas keeps the background's size
}

TEST_F(EditorX, AFileThatIsNoImageChangesNothing) {
  const std::string path = scratch_path("notes.txt");
  std::ofstream(path) << "not an image";
  open_image_file(path);
  open_image_file(scratch_path("missing.png"));
  EXPECT_EQ(has_background, 0);
  EXPECT_EQ(pane(0), "");
  EXPECT_EQ(canvas_box().width(), 713);

  open_image_file(image("red.png", 300, 200, 0xFFFF0000));
  open_image_file(path);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(background_path, scratch_path("red.png"));
}

// ---------------------------------------------------------------- text boxes

TEST_F(EditorX, ADragOnEmptyCanvasDrawsATextBoxInAnyDirection) {
  open_image_file(image("white.png", 400, 300, 0xFFFFFFFF));
  drag_on_canvas(100, 50, 40, 80);
  ASSERT_EQ(items.size(), 1u);
  const LayoutItem& box = items[0];
  EXPECT_EQ(rect_text(box.rect), "40,50,60,30");
  EXPECT_EQ(pane(2), "x:40,y:50,w:60,h:30");
  EXPECT_EQ(box.is_image, 0);
  EXPECT_EQ(box.border_hidden, 0);

  move_to_canvas(300, 250);
  settle();
  // The 0x50000000 backing over white.
  EXPECT_TRUE(near_colour(canvas_pixel(70, 65), 0xAFAFAF, 4)) << std::hex << canvas_pixel(70, 65);
  EXPECT_TRUE(near_colour(canvas_pixel(30, 65), 0xFFFFFF));
  // The frame stands out from the backing along the rect's edge.
  EXPECT_NE(canvas_pixel(70, 50), canvas_pixel(70, 65));
}

TEST_F(EditorX, AClickWithoutDragMakesAZeroWidthItemThatIsNeverDrawn) {
  open_image_file(image("white.png", 400, 300, 0xFFFFFFFF));
  move_to_canvas(30, 40);
  settle();
  EXPECT_EQ(pane(1), "30,40");  // the engine's mouse position
  button(1, true);
  settle();
  button(1, false);
  settle();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(rect_text(items[0].rect), "30,40,0,0");
  EXPECT_EQ(pane(2), "x:30,y:40,w:0,h:0");
  move_to_canvas(300, 250);
  settle();
  EXPECT_TRUE(near_colour(canvas_pixel(34, 44), 0xFFFFFF));
}

// ---------------------------------------------------------------- move and resize

TEST_F(EditorX, DraggingInsideAnItemMovesIt) {
  dark_background();
  ASSERT_EQ(rect_text(draw_box(100, 50, 20, 20)), "100,50,20,20");
  drag_on_canvas(105, 60, 205, 160);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(rect_text(items[0].rect), "200,150,20,20");
  EXPECT_EQ(pane(2), "x:200,y:150,w:20,h:20");
}

struct ResizeStep {
  int to_x, to_y;
  const char* rect;  // while held at that point
};
struct ResizeCase {
  const char* handle;
  int press_x, press_y;
  std::vector<ResizeStep> steps;
};

TEST_F(EditorX, EachHandleResizesATextBox) {
  // Item (100, 50, 20, 40). Left corners pressed on their outer part, right
  // corners inside the frame (their outer part is not hover-tested).
  const std::vector<ResizeCase> cases = {
      {"top",
       110,
       50,
       {{110, 60, "100,60,20,30"}, {110, 89, "100,89,20,1"}, {110, 95, "100,95,20,1"}}},
      {"bottom", 110, 90, {{110, 51, "100,50,20,1"}, {110, 40, "100,50,20,1"}}},
      {"left", 100, 70, {{90, 70, "90,50,30,40"}, {125, 70, "125,50,30,40"}}},
      {"right", 120, 70, {{130, 70, "100,50,30,40"}, {95, 70, "100,50,30,40"}}},
      {"top_left", 98, 48, {{90, 40, "90,40,30,50"}}},
      {"bottom_left", 98, 92, {{90, 100, "90,50,30,50"}}},
      {"top_right", 118, 51, {{130, 40, "100,40,30,50"}}},
      {"bottom_right", 118, 89, {{130, 100, "100,50,30,50"}}},
  };
  dark_background();
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(c.handle);
    items.clear();
    ASSERT_EQ(rect_text(draw_box(100, 50, 20, 40)), "100,50,20,40");
    move_to_canvas(c.press_x, c.press_y);
    settle();
    button(1, true);
    settle();
    for (const ResizeStep& step : c.steps) {
      move_to_canvas(step.to_x, step.to_y);
      settle();
      EXPECT_EQ(rect_text(items[0].rect), step.rect) << "at " << step.to_x << "," << step.to_y;
    }
    button(1, false);
    settle();
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(rect_text(items[0].rect), c.steps.back().rect);
  }
}

TEST_F(EditorX, APressOnTheOuterPartOfARightCornerHandleStartsANewBox) {
  dark_background();
  draw_box(100, 50, 20, 40);
  drag_on_canvas(122, 48, 160, 70);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(rect_text(items[0].rect), "100,50,20,40");
  EXPECT_EQ(rect_text(items[1].rect), "122,48,38,22");
}

TEST_F(EditorX, AnImageItemMovesButCannotBeResized) {
  dark_background();
  open_image_file(image("blue.png", 40, 30, 0xFF0000FF));
  drag_on_canvas(20, 15, 70, 65);
  EXPECT_EQ(rect_text(items[0].rect), "50,50,40,30");

  // The right edge handle's outer part: selected by hovering, but no row applies.
  drag_on_canvas(92, 65, 140, 100);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(rect_text(items[0].rect), "50,50,40,30");
  EXPECT_EQ(pane(2), "x:50,y:50,w:40,h:30");
  // A handle inside the frame grabs the item instead.
  drag_on_canvas(88, 78, 98, 88);
  EXPECT_EQ(rect_text(items[0].rect), "60,60,40,30");
}

TEST_F(EditorX, APressWithASelectionThatNamesNoItemDoesNothing) {
  dark_background();
  draw_box(100, 50, 20, 20);
  move_pointer(5, 5);
  settle();
  selected_index = 7;  // as a delete or a layout open can leave it
  button(1, true);     // pressed off the window, then brought over the canvas
  settle();
  move_to_canvas(300, 300);
  settle();
  move_to_canvas(320, 320);
  settle();
  button(1, false);
  settle();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(rect_text(items[0].rect), "100,50,20,20");
  EXPECT_EQ(pane(2), "x:100,y:50,w:20,h:20");
  EXPECT_EQ(selected_index, 0);
}

TEST_F(EditorX, ButtonsOverAnotherWindowAreNotRead) {
  dark_background();
  draw_box(100, 50, 20, 20);
  int sx = 0, sy = 0;
  window_origin(status_bar().window_handle(), &sx, &sy);
  move_pointer(sx + 20, sy + 10);
  settle();
  selected_index = 1;
  button(1, true);
  settle();
  button(1, false);
  settle();
  EXPECT_EQ(items.size(), 1u);   // no box started
  EXPECT_EQ(selected_index, 1);  // and the selection not cleared
  EXPECT_EQ(left_was_down, 0);
}

// ---------------------------------------------------------------- hover

struct HandleOrigins {
  int x[8], y[8];
};
HandleOrigins handle_origins(const ItemRect& r) {
  const int mid_x = r.x + r.width / 2 - 3, mid_y = r.y + r.height / 2 - 3;
  const int l = r.x - 3, rt = r.x + r.width - 3, t = r.y - 3, b = r.y + r.height - 3;
  return {{mid_x, mid_x, l, rt, l, l, rt, rt}, {t, b, mid_y, mid_y, t, b, t, b}};
}

TEST_F(EditorX, HoveringShowsTheEightHandlesOfTheTopmostItemOnly) {
  dark_background();
  const ItemRect a = draw_box(100, 50, 40, 40);
  const ItemRect b = draw_box(150, 60, 40, 30);
  items[1].rect.x = 110;  // overlap a
  const ItemRect b_moved{110, b.y, b.width, b.height};
  move_to_canvas(125, 70);
  settle();
  EXPECT_EQ(selected_index, 2);
  const HandleOrigins top = handle_origins(b_moved);
  const HandleOrigins under = handle_origins(a);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(near_colour(canvas_pixel(top.x[i], top.y[i]), 0xFFFFFF)) << "handle " << i;
  }
  EXPECT_FALSE(near_colour(canvas_pixel(under.x[0], under.y[0]), 0xFFFFFF));

  move_to_canvas(400, 400);
  settle();
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(near_colour(canvas_pixel(top.x[i], top.y[i]), 0xFFFFFF)) << "handle " << i;
  }
}

TEST_F(EditorX, AHiddenBorderShowsWhileHovered) {
  dark_background();
  open_image_file(image("blue.png", 40, 30, 0xFF0000FF));
  items[0].rect.x = 100;
  items[0].rect.y = 100;
  move_to_canvas(400, 400);
  settle();
  const uint32_t edge_away = canvas_pixel(120, 100);
  EXPECT_TRUE(near_colour(edge_away, 0x0000FF));
  move_to_canvas(120, 115);
  settle();
  EXPECT_NE(canvas_pixel(120, 100), edge_away);  // the frame drawn over the sprite
}

TEST_F(EditorX, ArrowKeysNudgeEveryHoveredItem) {
  dark_background();
  draw_box(100, 50, 60, 40);
  draw_box(300, 60, 50, 30);
  items[1].rect.x = 110;
  move_to_canvas(130, 70);
  settle();
  key("Left", true);
  settle(6);  // held over several ticks
  key("Left", false);
  settle();
  const int moved_a = 100 - items[0].rect.x;
  const int moved_b = 110 - items[1].rect.x;
  EXPECT_GT(moved_a, 0);
  EXPECT_EQ(moved_a, moved_b);
  EXPECT_EQ(items[0].rect.y, 50);

  key("Down", true);
  key("Up", true);  // opposite keys cancel
  settle(5);
  key("Down", false);
  key("Up", false);
  settle();
  EXPECT_EQ(items[0].rect.y, 50);
}

// Nothing drawn is kept from one tick to the next: a change of the layout that
// no event tells of (the test's own, between two ticks) shows in the next frame.
TEST_F(EditorX, EachTickDrawsTheLayoutAsItIsThen) {
  dark_background();
  const ItemRect r = draw_box(100, 50, 40, 40);
  settle(40);  // an editor at rest, past the toolkit's wake-up for a resting pointer
  const int lower_top = r.y + 150;
  EXPECT_TRUE(near_colour(canvas_pixel(r.x + 10, lower_top), kDark & 0xFFFFFF));
  items[0].rect.y = lower_top;
  settle(2);
  EXPECT_FALSE(near_colour(canvas_pixel(r.x + 10, lower_top), kDark & 0xFFFFFF));
}

// ---------------------------------------------------------------- warped pointer

// A warp (xdotool mousemove, remote-control tools) sends no input event; each
// tick still reads the pointer where it is. The button changes about 0.1 s
// (three ticks) after the warp.
TEST_F(EditorX, ADragEndsWhereTheWarpedPointerIs) {
  struct Case {
    const char* what;
    bool on_item;  // pressed on the item (100, 50, 20, 40), else on empty canvas
    int press_x, press_y, to_x, to_y;
    const char* rect;
  };
  const Case cases[] = {
      {"drawn box", false, 200, 150, 260, 190, "200,150,60,40"},
      {"move", true, 110, 70, 170, 110, "160,90,20,40"},
      {"resize by the right handle", true, 120, 70, 150, 70, "100,50,50,40"},
  };
  dark_background();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    items.clear();
    if (c.on_item) {
      ASSERT_EQ(rect_text(draw_box(100, 50, 20, 40)), "100,50,20,40");
    }
    move_to_canvas(c.press_x, c.press_y);
    settle();
    button(1, true);
    settle();
    warp_to_canvas(c.to_x, c.to_y);
    settle(3);
    button(1, false);
    settle();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(rect_text(items[0].rect), c.rect);
  }
}

TEST_F(EditorX, APressAfterAWarpOffAHoveredItemStartsANewBox) {
  dark_background();
  draw_box(100, 50, 40, 40);
  move_to_canvas(120, 70);
  settle();
  ASSERT_EQ(selected_index, 1);  // hovered
  warp_to_canvas(300, 300);
  settle(3);
  button(1, true);
  settle();
  move_to_canvas(340, 330);
  settle();
  button(1, false);
  settle();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(rect_text(items[0].rect), "100,50,40,40");
  EXPECT_EQ(rect_text(items[1].rect), "300,300,40,30");
}

TEST_F(EditorX, AHeldArrowKeyNudgesOnlyWhileTheWarpedPointerIsOverTheItem) {
  dark_background();
  draw_box(100, 50, 40, 40);
  move_to_canvas(300, 300);
  settle();
  key("Right", true);
  settle(3);
  EXPECT_EQ(items[0].rect.x, 100) << "not hovered";
  warp_to_canvas(120, 70);
  settle(5);
  EXPECT_EQ(items[0].rect.x, 105) << "one pixel a tick while hovered";
  warp_to_canvas(300, 300);
  settle(5);
  key("Right", false);
  settle();
  EXPECT_EQ(items[0].rect.x, 105) << "not hovered again";
  EXPECT_EQ(items[0].rect.y, 50);
}

// ---------------------------------------------------------------- menus

// Right-clicks at a canvas point, then chooses from the menu that shows by
// keys; more steps follow for a box that the command opens.
// The button goes down over the status bar and is carried onto the canvas:
// the tick reads the button from the server, and a press event that the
// toolkit had not handled yet when the menu opened would reach the menu as a
// click outside it and close it at once.
void right_click_menu(int x, int y, const std::string& menu_keys,
                      std::vector<UiStep> box_steps = {}) {
  int sx = 0, sy = 0;
  window_origin(status_bar().window_handle(), &sx, &sy);
  move_pointer(sx + 20, sy + 10);
  settle();
  button(3, true);
  settle();
  std::vector<UiStep> steps = {{UiStep::Popup, menu_keys, true}};
  steps.insert(steps.end(), box_steps.begin(), box_steps.end());
  EXPECT_TRUE(run_ui_steps(steps, [x, y] { move_to_canvas(x, y); }));
  button(3, false);
  settle();
}

TEST_F(EditorX, TheItemMenuFollowsTheRightClickedItemsBlend) {
  dark_background();
  draw_box(100, 50, 60, 40);
  right_click_menu(130, 70, "Down Down Return");  // 置混合(颜色_乘)
  EXPECT_EQ(context_index, 1);
  EXPECT_EQ(items[0].blend_multiply, 1);
  right_click_menu(130, 70, "Escape");
  EXPECT_EQ(item_menu().caption(menu_entry::toggle_blend), GBK("取消混合模式"));
  right_click_menu(130, 70, "Down Down Return");
  EXPECT_EQ(items[0].blend_multiply, 0);
  right_click_menu(130, 70, "Escape");
  EXPECT_EQ(item_menu().caption(menu_entry::toggle_blend), GBK("置混合(颜色_乘)"));
}

TEST_F(EditorX, AddTextThroughTheInputBox) {
  struct Case {
    const char* what;
    const char* box_keys;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"typed", "ctrl+a h i space t h e r e backslash n Return", "hi there\\n"},
      {"unedited", "Return", GBK("要添加的内容")},
      {"emptied", "ctrl+a BackSpace Return", ""},
      {"cancelled", "Escape", "kept"},
  };
  dark_background();
  draw_box(100, 50, 120, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    items[0].text = "kept";
    right_click_menu(130, 70, "Down Down Down Return", {{UiStep::Modal, c.box_keys}});
    EXPECT_EQ(items[0].text, c.expected);
  }
  items[0].text = "HHHH";
  move_to_canvas(400, 400);
  settle();
  int light = 0;  // the white font's ink at the rect's origin
  for (int y = 50; y < 66; ++y)
    for (int x = 100; x < 140; ++x) light += near_colour(canvas_pixel(x, y), 0xFFFFFF, 60);
  EXPECT_GT(light, 10);
}

TEST_F(EditorX, CopyPositionPutsTheRectOnTheClipboardAndSaysSo) {
  dark_background();
  draw_box(100, 50, 60, 40);
  StderrCapture capture;
  right_click_menu(130, 70, "Down Down Down Down Down Down Return", {{UiStep::Modal, "Return"}});
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "100,50,60,40");
  EXPECT_NE(
      capture.text().find("message box [成功] x:100,y:50,w:60,h:40\\n\\n获取成功,使用Ctrl+V 取出."),
      std::string::npos)
      << capture.text();
}

TEST_F(EditorX, DeleteRemovesTheRightClickedItemAndKeepsTheOrder) {
  dark_background();
  draw_box(100, 50, 40, 40);
  draw_box(200, 50, 40, 40);
  draw_box(300, 50, 40, 40);
  items[0].text = "A";
  items[1].text = "B";
  items[2].text = "C";
  right_click_menu(220, 70, "Down Down Down Down Down Return");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "A");
  EXPECT_EQ(items[1].text, "C");
}

TEST_F(EditorX, ClearSpriteLeavesABlueFrameAroundNothing) {
  dark_background();
  draw_box(100, 50, 60, 40);
  right_click_menu(130, 70, "Down Down Down Down Return");
  EXPECT_EQ(items[0].border_hidden, 0);
  move_to_canvas(400, 400);
  settle();
  EXPECT_TRUE(near_colour(canvas_pixel(115, 50), 0x0000FF)) << std::hex << canvas_pixel(115, 50);
  EXPECT_TRUE(near_colour(canvas_pixel(130, 70), kDark & 0xFFFFFF));  // transparent backing
}

TEST_F(EditorX, BorderToggleFlipsTextBoxesAndItsCaptionButNotImages) {
  dark_background();
  draw_box(100, 50, 60, 40);
  right_click_menu(130, 70, "Down Return");
  EXPECT_EQ(items[0].border_hidden, 1);
  EXPECT_EQ(item_menu().caption(menu_entry::toggle_border), GBK("显示边框"));
  right_click_menu(130, 70, "Down Return");
  EXPECT_EQ(items[0].border_hidden, 0);
  EXPECT_EQ(item_menu().caption(menu_entry::toggle_border), GBK("隐藏边框"));

  open_image_file(image("blue.png", 40, 30, 0xFF0000FF));
  items[1].rect = {300, 300, 40, 30};
  right_click_menu(320, 315, "Down Return");
  EXPECT_EQ(items[1].border_hidden, 1);
  EXPECT_EQ(item_menu().caption(menu_entry::toggle_border), GBK("隐藏边框"));
}

TEST_F(EditorX, ClearBackgroundFromTheBackgroundMenu) {
  open_image_file(image("red.png", 300, 200, 0xFFFF0000));
  draw_box(100, 50, 60, 40);
  right_click_menu(250, 150, "Down Return");  // off every item: 背景菜单
  EXPECT_EQ(context_index, 0);
  EXPECT_EQ(has_background, 0);
  EXPECT_EQ(background_path, "");
  EXPECT_EQ(pane(0), "");
  EXPECT_EQ(hscroll_bar().maximum(), 0);
  EXPECT_EQ(canvas_width, 300);
  EXPECT_EQ(items.size(), 1u);

  const std::string green = image("green.png", 200, 100, 0xFF00FF00);
  open_image_file(green);
  EXPECT_EQ(background_path, green);
  EXPECT_EQ(items.size(), 1u);
}

TEST_F(EditorX, VisitSiteHandsTheAddressToTheUrlOpenerAsOneArgument) {
  // A stand-in opener first on the search path records its arguments.
  const std::string bin = scratch_path("bin");
  mkdir(bin.c_str(), 0700);
  const std::string record = scratch_path("opened.txt");
  {
    std::ofstream opener(bin + "/xdg-open");
    opener << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record << "'\n";
  }
  chmod((bin + "/xdg-open").c_str(), 0700);
  const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin + ":" + old_path).c_str(), 1);

  dark_background();
  draw_box(100, 50, 60, 40);
  EXPECT_EQ(item_menu().caption(menu_entry::visit_site), GBK("访问:") + home_page_address());
  right_click_menu(130, 70, "Down Down Down Down Down Down Down Return");
  std::string opened;
  for (int i = 0; i < 40 && opened.empty(); ++i) {
    settle(2);  // the opener runs apart from the editor
    std::ifstream file(record);
    std::getline(file, opened, '\0');
  }
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(opened, "1\n" + home_page_address() + "\n");
}

// ---------------------------------------------------------------- window

// Sets the window's client size for one test and puts it back afterwards.
class WindowSize {
 public:
  WindowSize(int w, int h)
      : old_w_(editor_window->client_width()), old_h_(editor_window->client_height()) {
    resize_window(editor_window->window_handle(), w, h);
    settle(10);
  }
  ~WindowSize() {
    resize_window(editor_window->window_handle(), old_w_, old_h_);
    settle(10);
  }

 private:
  int old_w_, old_h_;
};

TEST_F(EditorX, ResizingLaysOutTheFrameScrollBarsAndPanes) {
  open_image_file(image("big.png", 1000, 800, 0xFF336699));
  WindowSize size(686, 563);
  ASSERT_EQ(editor_window->client_width(), 686);
  ASSERT_EQ(editor_window->client_height(), 563);
  platform::Control& frame = canvas_frame();
  EXPECT_EQ(rect_text({frame.left(), frame.top(), frame.width(), frame.height()}), "2,2,669,526");
  platform::Control& v = vscroll_bar();
  EXPECT_EQ(rect_text({v.left(), v.top(), v.width(), v.height()}), "671,2,15,526");
  platform::Control& h = hscroll_bar();
  EXPECT_EQ(rect_text({h.left(), h.top(), h.width(), h.height()}), "2,525,669,15");
  EXPECT_EQ(status_bar().pane_width(0), 480);
  EXPECT_EQ(status_bar().pane_width(1), 68);
  EXPECT_EQ(status_bar().pane_width(2), 137);
  EXPECT_EQ(h.maximum(), 344);
  EXPECT_EQ(v.maximum(), 267);
}

TEST_F(EditorX, TheScrollBarsMoveTheCanvasPastTheirFirstTenPositions) {
  // A red stripe down the image's left edge shows where the canvas stands.
  const std::string path = scratch_path("striped.png");
  test_png::write(path, 1000, 800, [](int x, int) { return x < 20 ? 0xFFFF0000u : 0xFF0000FFu; });
  open_image_file(path);
  WindowSize size(686, 563);
  struct Case {
    int position, offset;
  };
  for (const Case& c : {Case{9, 0}, Case{10, 0}, Case{11, -1}, Case{267, -257}, Case{344, -334}}) {
    hscroll_bar().set_position(c.position);
    on_canvas_hscroll();
    EXPECT_EQ(canvas_box().left(), c.offset) << c.position;
    if (c.position <= vscroll_bar().maximum()) {
      vscroll_bar().set_position(c.position);
      on_canvas_vscroll();
      EXPECT_EQ(canvas_box().top(), c.offset) << c.position;
    }
  }
  hscroll_bar().set_position(0);
  on_canvas_hscroll();
  vscroll_bar().set_position(0);
  on_canvas_vscroll();
  move_pointer(5, 5);
  settle();
  int wx = 0, wy = 0;
  window_origin(editor_window->window_handle(), &wx, &wy);
  const int frame_inside_x = wx + 2 + 5, frame_inside_y = wy + 2 + 100;
  EXPECT_TRUE(near_colour(screen_pixel(frame_inside_x, frame_inside_y), 0xFF0000));

  // Real clicks in the trough, right of the thumb: the handler runs.
  platform::Control& h = hscroll_bar();
  int hx = 0, hy = 0;
  window_origin(h.window_handle(), &hx, &hy);
  for (int i = 0; i < 4; ++i) {
    move_pointer(hx + h.width() - 30, hy + h.height() / 2);
    settle(2);
    button(1, true);
    settle(2);
    button(1, false);
    settle();
  }
  const int p = h.position();
  EXPECT_GT(p, 30);
  EXPECT_EQ(canvas_box().left(), 10 - p);
  // The engine's surface moved with the canvas: the stripe has left the frame.
  move_pointer(5, 5);
  settle();
  EXPECT_TRUE(near_colour(screen_pixel(frame_inside_x, frame_inside_y), 0x0000FF));
  canvas_box().set_left(0);
}

// The engine's surface is 2048 x 2048; a larger background makes a larger
// canvas, whose part beyond the surface shows the canvas colour.
TEST_F(EditorX, TheCanvasBeyondTheEnginesSurfaceShowsTheCanvasColour) {
  open_image_file(image("huge.png", 2400, 2400, kDark));
  WindowSize size(686, 563);
  hscroll_bar().set_position(hscroll_bar().maximum());
  on_canvas_hscroll();
  vscroll_bar().set_position(vscroll_bar().maximum());
  on_canvas_vscroll();
  move_pointer(5, 5);
  settle();
  ASSERT_LT(canvas_box().left(), 2048 - 2300 + 669);  // the surface's right edge is in the frame
  ASSERT_LT(canvas_box().top(), 2048 - 2300 + 526);
  QWidget* box = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QString::fromUtf8("图片框2")) box = w;
  ASSERT_NE(box, nullptr);
  const uint32_t canvas_colour = box->palette().color(QPalette::Window).rgb() & 0xFFFFFF;
  EXPECT_TRUE(near_colour(canvas_pixel(2000, 2000), kDark & 0xFFFFFF));
  for (const auto& [x, y] : {std::pair{2100, 2000}, {2000, 2100}, {2100, 2100}, {2300, 2300}})
    EXPECT_EQ(canvas_pixel(x, y), canvas_colour) << x << "," << y;
  canvas_box().set_left(0);
  canvas_box().set_top(0);
}

}  // namespace

// Ends as the program does, without static destructors: the toolkit's and the
// engine's objects are still alive, and tearing Qt down at exit crashes.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::fflush(nullptr);
  ::_exit(result);
}
