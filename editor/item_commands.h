// Opening an image (background or new item) and the commands of the two popup
// menus that edit the model.
#pragma once

#include "platform/text.h"

void open_image_file(const platform::Text& path);

// 菜单
void add_item_text();
void toggle_item_blend();
void copy_item_rect();
void delete_item();
void clear_item_sprite();
void toggle_item_border();
void visit_site();
// 背景菜单
void clear_background();
