// The model's rules that need no window: where the handles go, which item an
// index names after the list shrinks, and which boxes an item's hit test asks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/item_commands.h"
#include "editor/item_hits.h"
#include "editor/model.h"
#include "editor/tick.h"

namespace {

// Each handle's point is its edge or corner coordinate minus 3. Half sizes are floored, not
// truncated. For the rect (0, -7, 1, -3), left_y = -7 + floor(-1.5) - 3 = -7 - 2 - 3 = -12;
// truncation would give -11. For a width of 5, the half is 2, so top_x = 10 + 2 - 3 = 9.
TEST(HandlePositions, CentreEachHandleOnItsEdgeOrCornerRoundingHalvesDown) {
  struct Case {
    ItemRect rect;
    float expected[16];  // top, bottom, left, right, then the four corners (x, y each)
  };
  const Case cases[] = {
      {{10, 20, 5, 7}, {9, 17, 9, 24, 7, 20, 12, 20, 7, 17, 7, 24, 12, 17, 12, 24}},
      {{-10, 0, 5, 4}, {-11, -3, -11, 1, -13, -1, -8, -1, -13, -3, -13, 1, -8, -3, -8, 1}},
      {{100, 50, 20, 40}, {107, 47, 107, 87, 97, 67, 117, 67, 97, 47, 97, 87, 117, 47, 117, 87}},
      {{0, -7, 1, -3}, {-3, -10, -3, -13, -3, -12, -2, -12, -3, -10, -3, -13, -2, -10, -2, -13}},
  };
  for (const Case& c : cases) {
    const HandlePositions p = handle_positions(c.rect);
    // This order must match the layout of Case::expected.
    const float got[16] = {p.top_x,       p.top_y,       p.bottom_x,       p.bottom_y,
                           p.left_x,      p.left_y,      p.right_x,        p.right_y,
                           p.top_left_x,  p.top_left_y,  p.bottom_left_x,  p.bottom_left_y,
                           p.top_right_x, p.top_right_y, p.bottom_right_x, p.bottom_right_y};
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(got[i], c.expected[i]) << "rect " << c.rect.x << "," << c.rect.y << ","
                                       << c.rect.width << "," << c.rect.height << " value " << i;
    }
  }
}

// Items A, B and C are built through append_item. items and selected_index are globals, so
// TearDown resets them for the next test.
class ItemList : public ::testing::Test {
 protected:
  void SetUp() override {
    items.clear();
    for (const char* text : {"A", "B", "C"}) {
      LayoutItem item;
      item.text = text;
      append_item(item);
    }
  }
  void TearDown() override {
    items.clear();
    selected_index = 0;
  }
  std::string texts() {
    std::string s;
    for (const LayoutItem& item : items) s += item.text;
    return s;
  }
};

// selected_index counts from 1, so 2 names B. After the delete, the same index names C, which
// moved up into B's place.
TEST_F(ItemList, DeleteKeepsTheOrderAndLeavesTheIndexWhereItWas) {
  selected_index = 2;
  delete_item();
  EXPECT_EQ(texts(), "AC");
  EXPECT_EQ(selected_index, 2);
  EXPECT_EQ(selected_item()->text, "C");  // the item that moved up
}

// Index 3 first deletes C. On the two remaining items, 0, -1, 3 and 4 name nothing, and every
// command must leave the list and its flags as they were.
TEST_F(ItemList, AnIndexPastTheEndNamesNoItemAndCommandsIgnoreIt) {
  selected_index = 3;
  delete_item();
  EXPECT_EQ(texts(), "AB");
  EXPECT_EQ(selected_index, 3);
  EXPECT_EQ(selected_item(), nullptr);
  for (int32_t index : {0, -1, 3, 4}) {
    selected_index = index;
    delete_item();
    toggle_item_blend();
    clear_item_sprite();
    toggle_item_border();
    copy_item_rect();
    EXPECT_EQ(texts(), "AB") << index;
    for (const LayoutItem& item : items) {
      EXPECT_EQ(item.blend_multiply, 0);
      EXPECT_EQ(item.border_hidden, 0);
    }
  }
}

// The copy gets its own binding objects (different pointers) that carry the same handle values,
// and the plain fields copy as values.
TEST_F(ItemList, ACopiedRecordNamesTheSameEngineObjectsThroughItsOwnBindingObjects) {
  items[0].hit_box->handle = 11;
  items[0].sprite->handle = 12;
  items[0].sprite->hit_box.handle = 13;
  items[0].handle_bottom_right->handle = 14;
  items[0].rect = {1, 2, 3, 4};
  const LayoutItem copy = items[0];
  EXPECT_NE(copy.hit_box.get(), items[0].hit_box.get());
  EXPECT_EQ(copy.hit_box->handle, 11u);
  EXPECT_EQ(copy.sprite->handle, 12u);
  EXPECT_EQ(copy.sprite->hit_box.handle, 13u);
  EXPECT_EQ(copy.handle_bottom_right->handle, 14u);
  EXPECT_EQ(copy.rect.height, 4);
  EXPECT_EQ(copy.text, "A");
}

// A box that answers without the engine and writes down each question.
class AskedBox : public CColl {
 public:
  // Each TestPoint call appends this box's name to the shared string. Only the box named hit_
  // reports a hit.
  AskedBox(char name, std::string& asked, char hit) : name_(name), asked_(asked), hit_(hit) {}
  bool TestPoint(float, float) override {
    asked_ += name_;
    return name_ == hit_;
  }

 private:
  char name_;
  std::string& asked_;
  char hit_;
};

// frame_and_sides asks f, t, b, l, r in order and stops at the first hit, so a hit on corner 1 is
// never seen. The other mode adds 1 and 2; box 3 is never asked in either mode.
TEST(ItemHits, AskTheBoxesInTheirOrderUpToTheCountAndStopAtTheFirstHit) {
  // f: the frame; t, b, l, r: the side handles; 1, 2: the top-left and
  // bottom-left corners; 3, 4: the right-hand corners, never asked.
  struct Case {
    ItemBoxes boxes;
    char hit;  // the one box the mouse is on, 0 for none
    const char* asked;
    bool on_item;
  } cases[] = {
      {ItemBoxes::frame_and_sides, 0, "ftblr", false},
      {ItemBoxes::frame_and_sides, 'f', "f", true},
      {ItemBoxes::frame_and_sides, 'l', "ftbl", true},
      {ItemBoxes::frame_and_sides, '1', "ftblr", false},
      {ItemBoxes::frame_sides_and_left_corners, 0, "ftblr12", false},
      {ItemBoxes::frame_sides_and_left_corners, 'r', "ftblr", true},
      {ItemBoxes::frame_sides_and_left_corners, '2', "ftblr12", true},
      {ItemBoxes::frame_sides_and_left_corners, '3', "ftblr12", false},
  };
  for (const Case& c : cases) {
    std::string asked;
    LayoutItem item;
    // All nine boxes write to the same string, so asked records the order of the calls across
    // boxes.
    item.hit_box = std::make_unique<AskedBox>('f', asked, c.hit);
    item.handle_top = std::make_unique<AskedBox>('t', asked, c.hit);
    item.handle_bottom = std::make_unique<AskedBox>('b', asked, c.hit);
    item.handle_left = std::make_unique<AskedBox>('l', asked, c.hit);
    item.handle_right = std::make_unique<AskedBox>('r', asked, c.hit);
    item.handle_top_left = std::make_unique<AskedBox>('1', asked, c.hit);
    item.handle_bottom_left = std::make_unique<AskedBox>('2', asked, c.hit);
    item.handle_top_right = std::make_unique<AskedBox>('3', asked, c.hit);
    item.handle_bottom_right = std::make_unique<AskedBox>('4', asked, c.hit);
    EXPECT_EQ(mouse_on_item(item, c.boxes), c.on_item) << c.asked;
    EXPECT_EQ(asked, c.asked) << static_cast<int>(c.boxes) << " hit " << c.hit;
  }
}

// Binding objects that write down their end, and whether the background path
// was still held then.
std::vector<std::string> ended;
// The " +path" suffix shows that background_path was still non-empty when this object was
// destroyed.
void note_end(const char* what) {
  ended.push_back(std::string(what) + (background_path.empty() ? "" : " +path"));
}
struct EndedBox : CColl {
  explicit EndedBox(const char* what) : what_(what) {}
  ~EndedBox() override { note_end(what_); }
  const char* what_;
};
struct EndedSystem : System {
  ~EndedSystem() override { note_end("engine"); }
};
struct EndedSprite : Spr {
  ~EndedSprite() override { note_end("background sprite"); }
};
struct EndedFont : Font {
  ~EndedFont() override { note_end("font"); }
};

TEST(EditorGlobals, FreeInTheirOrderWithTheBackgroundPathAfterTheSprite) {
  init_editor_globals();
  for (const char* what : {"item 1", "item 2", "item 3"}) {
    items.emplace_back().hit_box = std::make_unique<EndedBox>(what);
  }
  engine = std::make_unique<EndedSystem>();
  background_sprite = std::make_unique<EndedSprite>();
  item_font = std::make_unique<EndedFont>();
  background_path = "back.png";
  // Ends recorded during setup are dropped, so only the ends caused by free_editor_globals count.
  ended.clear();

  free_editor_globals();
  // Items go first in list order, then the engine and the background sprite, all while the path is
  // still set. The font goes last, after the path was cleared.
  EXPECT_EQ(ended, (std::vector<std::string>{"item 1 +path", "item 2 +path", "item 3 +path",
                                             "engine +path", "background sprite +path", "font"}));
  // A capacity of 0 shows that the vector's storage was released, not only emptied.
  EXPECT_EQ(items.capacity(), 0u);
  EXPECT_FALSE(engine || background_sprite || item_font);
}

}  // namespace
