// The engine start settings that a program fills and System::StartFromSettings reads.
#pragma once

#include <cstdint>

#include "platform/text.h"
#include "plexa/plexa.h"

// Nineteen fields, in this order. A fresh record has every number 0, every
// routine null and every text empty; it owns its three texts.
struct EngineSettings {
  int32_t hide_mouse = 0;
  platform::Text title;
  int32_t fps = 0;
  int32_t screen_width = 0;
  int32_t screen_height = 0;
  platform::Text icon;
  uint32_t parent_window = 0;
  int32_t screen_bpp = 0;
  int32_t dont_suspend = 0;
  int32_t use_sound = 0;
  int32_t zbuffer = 0;
  int32_t no_texture_filter = 0;
  platform::Text log_file;
  EngineRoutine frame_routine = nullptr;
  EngineRoutine render_routine = nullptr;
  EngineRoutine exit_routine = nullptr;
  EngineRoutine focus_lost_routine = nullptr;
  EngineRoutine focus_gain_routine = nullptr;
  EngineRoutine gfx_restore_routine = nullptr;
};
