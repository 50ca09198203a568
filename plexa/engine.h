// The one engine: its states and lifetime. Each subsystem keeps its own
// objects in its own file; this is what they share.
#pragma once

#include <cstdint>
#include <string>

#include "api.h"

namespace plexa {

constexpr EngineHandle kEngineHandle = 0x01000001;

struct States {
  bool windowed = true;
  bool zbuffer = false;
  bool texture_filter = true;
  bool use_sound = false;
  bool dont_suspend = false;
  int32_t hide_mouse = 0;
  bool show_splash = true;
  EngineRoutine frame = nullptr;
  EngineRoutine render = nullptr;
  EngineRoutine focus_lost = nullptr;
  EngineRoutine focus_gain = nullptr;
  EngineRoutine gfx_restore = nullptr;
  EngineRoutine exit = nullptr;
  uint32_t parent_window = 0;
  int32_t width = 800;
  int32_t height = 600;
  int32_t bpp = 32;
  int32_t fx_volume = 100;
  int32_t fps = 0;
  std::string icon;
  std::string title = "Plexa";
  std::string log_file;
};

struct Engine {
  States states;
  bool initiated = false;
  bool in_start_loop = false;
  std::string error;
};

Engine& engine();

// The engine when `handle` names it, else nullptr: unknown handles are ignored.
Engine* engine_for(EngineHandle handle);

// Remembers the last error (System_GetErrorMessage) and writes it to the log.
void set_error(const std::string& message);
void write_log(const std::string& line);

// Subsystem lifetimes, called by System_Initiate_e and System_Shutdown_e.
bool canvas_open(Engine& e);
void canvas_close();
void audio_close();
void fonts_close();
void textures_close();
void sprites_close();
void colls_close();
void resources_close();
void scene_reset();
void input_reset();
void timer_start();
void timer_frame();
uint64_t frame_number();

// Runs one pass of window events; false once the window asked to close.
bool canvas_pump_events();

}  // namespace plexa
