// The layout-file commands of the background menu (打开布局, 保存布局).
#pragma once

void open_layout();
void save_layout();
