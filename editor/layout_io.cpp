#include "editor/layout_io.h"

#include <string>

#include "editor/canvas.h"
#include "editor/layout_file.h"
#include "editor/layout_parse.h"
#include "editor/layout_settings.h"
#include "editor/model.h"
#include "editor/window.h"
#include "platform/files.h"

namespace layout {

namespace {

float as_float(int32_t number) { return static_cast<float>(number); }

void apply_layout_header(const HeaderRecord& header) {
  const std::string_view image_path = header.image_path;
  platform::Control& canvas = canvas_box();
  if (!image_path.empty()) {
    // The load result is not tested: a background that no longer loads keeps
    // its path, and the canvas takes the engine's size for texture 0.
    Texture texture;
    texture.handle = engine->Texture_Load(platform::Text(image_path));
    background_sprite->SetTexture(texture);
    background_sprite->SetTextureRect(0, 0, static_cast<float>(engine->Texture_GetWidth(texture)),
                                      static_cast<float>(engine->Texture_GetHeight(texture)));
    background_sprite->SetColor(0xFFFFFFFF);
    canvas.set_width(engine->Texture_GetWidth(texture));
    canvas.set_height(engine->Texture_GetHeight(texture));
    has_background = 1;
  } else {
    background_sprite->CreateByHandle(0, 0, 0, 0, 0);
    has_background = 0;
    canvas.set_width(header.width);
    canvas.set_height(header.height);
  }

  show_canvas_size(image_path);
  background_path = platform::Text(image_path);
  canvas_width = canvas.width();
  canvas_height = canvas.height();
}

void load_item_record(const LayoutRecord& record) {
  const std::string_view image_path = record.image_path;
  LayoutItem item;
  if (!image_path.empty()) {
    // Each image record loads its own texture, as a dropped image does;
    // sharing the pixels of one file is the engine's business.
    Texture texture;
    texture.handle = engine->Texture_Load(platform::Text(image_path));
    if (texture.handle == 0) return;
    const int32_t width = engine->Texture_GetWidth(texture);
    const int32_t height = engine->Texture_GetHeight(texture);
    build_image_item(item, texture, width, height);
    // An image item comes back at its image's current size; the record's
    // width and height are not used.
    item.rect = {record.x, record.y, width, height};
    item.border_hidden = 1;
    item.is_image = 1;
    item.image_path = platform::Text(image_path);
    item.text = platform::Text(record.text);
    append_item(item);
    return;
  }
  build_text_item_boxes(item);
  item.hit_box->SetPoint(as_float(record.x), as_float(record.y));
  item.hit_box->SetWH(as_float(record.width), as_float(record.height));
  finish_text_item(item);
  item.rect = {record.x, record.y, record.width, record.height};
  item.border_hidden = 0;
  item.is_image = 0;
  item.text = platform::Text(record.text);
  selected_index = append_item(item);
}

}  // namespace

std::string build_layout_text() {
  std::string text;
  // A typical record is a few dozen bytes; reserving avoids regrowing for big layouts.
  text.reserve(32 + items.size() * 48);
  append_layout_record(
      text, {.image_path = background_path, .width = canvas_width, .height = canvas_height});
  const size_t count = items.size();
  for (size_t i = 0; i < count; ++i) {
    const LayoutItem& item = items[i];
    if (item.rect.width > 0) {
      append_layout_record(text, {.image_path = item.image_path,
                                  .text = item.text,
                                  .x = item.rect.x,
                                  .y = item.rect.y,
                                  .width = item.rect.width,
                                  .height = item.rect.height});
    }
  }
  return text;
}

void remove_all_items() { items.clear(); }

void apply_layout_records(const LayoutRecords& records) {
  if (records.header) apply_layout_header(*records.header);
  for (const LayoutRecord& item : records.items) load_item_record(item);
}

bool write_layout_file(const platform::Text& path) {
  return platform::write_file(path, encrypt_layout_text(build_layout_text(), layout_key_text()));
}

void read_layout_file(const platform::Text& path) {
  remove_all_items();
  const std::string file_bytes = platform::read_file(path);
  if (file_bytes.empty()) return;
  // Two steps: the text read into records, then the records applied.
  const std::string plain_text = decrypt_layout_file(file_bytes, layout_key_text());
  apply_layout_records(parse_layout_text(plain_text));
}

}  // namespace layout
