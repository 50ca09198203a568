/*
 * Holds the editor's module globals and the LayoutItem life cycle: an item is built with ten empty
 * binding objects, copied by cloning each of them, and given its engine boxes and sprite by the
 * build helpers before append_item copies it into items. init_editor_globals, reset_editor_globals
 * and free_editor_globals bracket the globals' lifetime. item_at maps the 1-based indices the
 * editor keeps into items.
 */
#include "editor/model.h"

#include "binding/colors.h"

std::vector<LayoutItem> items;
int32_t selected_index = 0;
std::unique_ptr<System> engine;
int32_t has_background = 0;
std::unique_ptr<Spr> background_sprite;
int32_t canvas_width = 0;
int32_t canvas_height = 0;
platform::Text background_path;
std::unique_ptr<Font> item_font;
PointF mouse_pos{};
platform::POINT cursor_pos{};
int32_t right_was_down = 0;
int32_t left_was_down = 0;
int32_t context_index = 0;
int32_t grab_taken = 0;
PointF grab_offset{};
PointF create_start{};
PointF last_mouse_pos{};

LayoutItem::LayoutItem()
    : hit_box(std::make_unique<CColl>()),
      sprite(std::make_unique<Spr>()),
      handle_top(std::make_unique<CColl>()),
      handle_bottom(std::make_unique<CColl>()),
      handle_left(std::make_unique<CColl>()),
      handle_right(std::make_unique<CColl>()),
      handle_top_left(std::make_unique<CColl>()),
      handle_bottom_left(std::make_unique<CColl>()),
      handle_top_right(std::make_unique<CColl>()),
      handle_bottom_right(std::make_unique<CColl>()) {}

// Field by field, object fields cloned in field order.
LayoutItem::LayoutItem(const LayoutItem& o)
    : hit_box(o.hit_box->Clone()),
      sprite(o.sprite->Clone()),
      resize_top(o.resize_top),
      resize_bottom(o.resize_bottom),
      resize_left(o.resize_left),
      resize_right(o.resize_right),
      text(o.text),
      is_image(o.is_image),
      resize_start_y(o.resize_start_y),
      resize_start_height(o.resize_start_height),
      resize_start_x(o.resize_start_x),
      resize_start_width(o.resize_start_width),
      handle_top(o.handle_top->Clone()),
      handle_bottom(o.handle_bottom->Clone()),
      handle_left(o.handle_left->Clone()),
      handle_right(o.handle_right->Clone()),
      handle_top_left(o.handle_top_left->Clone()),
      handle_bottom_left(o.handle_bottom_left->Clone()),
      handle_top_right(o.handle_top_right->Clone()),
      handle_bottom_right(o.handle_bottom_right->Clone()),
      image_path(o.image_path),
      rect(o.rect),
      border_hidden(o.border_hidden),
      blend_multiply(o.blend_multiply) {}

LayoutItem& LayoutItem::operator=(const LayoutItem& other) {
  if (this != &other) {
    // The clones are all made before any field of *this changes, so a Clone that fails part-way
    // leaves *this as it was; the defaulted move then swaps the fields in.
    LayoutItem copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void reset_editor_globals() {
  items.clear();
  selected_index = 0;
  has_background = 0;
  canvas_width = 0;
  canvas_height = 0;
  background_path.clear();
  mouse_pos = {};
  cursor_pos = {};
  right_was_down = 0;
  left_was_down = 0;
  context_index = 0;
  grab_taken = 0;
  grab_offset = {};
  create_start = {};
  last_mouse_pos = {};
}

void init_editor_globals() {
  // Plain values are reset before the objects are made; the three objects are replaced by fresh
  // ones, not reset.
  reset_editor_globals();
  engine = std::make_unique<System>();
  background_sprite = std::make_unique<Spr>();
  item_font = std::make_unique<Font>();
}

void free_editor_globals() {
  // Items first to last, whatever order the list would end them in.
  for (LayoutItem& item : items) {
    // Moving each item into a local ends its binding objects at the end of that loop step, in list
    // order, so clear() below only destroys records whose pointers were already moved out.
    LayoutItem ending = std::move(item);
  }
  items.clear();
  items.shrink_to_fit();
  engine.reset();
  background_sprite.reset();
  background_path.clear();
  background_path.shrink_to_fit();
  item_font.reset();
  reset_editor_globals();
}

LayoutItem* item_at(int32_t index) {
  // Index 1 is items[0]: with three items, 3 gives &items[2] while 0 or 4 give nullptr. The
  // pointer is into the vector, so a later append_item that reallocates can leave it dangling.
  if (index < 1 || static_cast<size_t>(index) > items.size()) return nullptr;
  return &items[static_cast<size_t>(index) - 1];
}

void create_item_handles(LayoutItem& item) {
  const EngineHandle e = engine->GetHandle();
  for (CColl* handle :
       {item.handle_top.get(), item.handle_bottom.get(), item.handle_left.get(),
        item.handle_right.get(), item.handle_top_left.get(), item.handle_bottom_left.get(),
        item.handle_top_right.get(), item.handle_bottom_right.get()}) {
    handle->Create(e, 0, 0, 6, 6, 0xFFFFFFFF);
  }
}

void build_image_item(LayoutItem& item, Texture& texture, int32_t tw, int32_t th) {
  const float w = static_cast<float>(tw);
  const float h = static_cast<float>(th);
  // The texture size is converted to float once, so the sprite and the hit box cover the same w x
  // h area from the origin.
  item.sprite->Create(texture, 0, 0, w, h);
  item.hit_box->Create(engine->GetHandle(), 0, 0, w, h);
  create_item_handles(item);
}

void build_text_item_boxes(LayoutItem& item) {
  item.hit_box->Create(engine->GetHandle(), 0, 0, 10, 10);
  create_item_handles(item);
}

void finish_text_item(LayoutItem& item) {
  item.sprite->CreateByHandle(0, 0, 0, 0, 0);
  item.sprite->SetColor(make_argb(0x50, 0, 0, 0));
}

int32_t append_item(const LayoutItem& item) {
  items.push_back(item);
  // The returned count is also the new item's 1-based index, which start_text_box stores in
  // selected_index.
  return static_cast<int32_t>(items.size());
}
