// Engine states, start and shutdown, log and error message.
#include "engine.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "gbk.h"
#include "mixer.h"

namespace plexa {

// The one engine; engine_for gives it out only for kEngineHandle.
Engine& engine() {
  static Engine instance;
  return instance;
}

// Any other handle gives null, so every export ignores it.
Engine* engine_for(EngineHandle handle) { return handle == kEngineHandle ? &engine() : nullptr; }

// Opened, appended and closed for each line. An empty log file name turns logging off, and a file
// that cannot be opened loses the line silently.
void write_log(const std::string& line) {
  const std::string& file = engine().states.log_file;
  if (file.empty()) return;
  if (FILE* f = std::fopen(gbk::native_path(file.c_str()).c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

// The message stays until the next set_error or Release_e, and is also logged.
void set_error(const std::string& message) {
  engine().error = message;
  write_log("Error: " + message);
}

namespace {

void set_int_state(Engine& e, int32_t state, int64_t value) {
  States& s = e.states;
  // Any nonzero value switches a flag on.
  const bool on = value != 0;
  switch (state) {
    case PLEXA_WINDOWED:
      s.windowed = on;
      break;
    case PLEXA_ZBUFFER:
      s.zbuffer = on;
      break;
    case PLEXA_TEXTURE_FILTER:
      s.texture_filter = on;
      break;
    case PLEXA_USE_SOUND:
      s.use_sound = on;
      break;
    case PLEXA_DONT_SUSPEND:
      s.dont_suspend = on;
      break;
    case PLEXA_HIDE_MOUSE:
      // Kept as given, not reduced to on and off.
      s.hide_mouse = static_cast<int32_t>(value);
      break;
    case PLEXA_SHOW_SPLASH:
      s.show_splash = on;
      break;
    // The window and the surface are made once, by System_Initiate_e.
    case PLEXA_PARENT_WINDOW:
      if (!e.initiated) s.parent_window = static_cast<uint32_t>(value);
      break;
    case PLEXA_SCREEN_WIDTH:
      // A width or height of zero or less keeps the previous value.
      if (!e.initiated && value > 0) s.width = static_cast<int32_t>(value);
      break;
    case PLEXA_SCREEN_HEIGHT:
      if (!e.initiated && value > 0) s.height = static_cast<int32_t>(value);
      break;
    case PLEXA_SCREEN_BPP:
      s.bpp = static_cast<int32_t>(value);
      break;
    case PLEXA_FX_VOLUME:
      // 150 gives 100, and -5 gives 0.
      s.fx_volume = static_cast<int32_t>(std::clamp<int64_t>(value, 0, 100));
      break;
    case PLEXA_FPS:
      s.fps = static_cast<int32_t>(value);
      break;
    default:
      break;
  }
}

}  // namespace

}  // namespace plexa

using namespace plexa;

extern "C" {

EngineHandle _Interface_Get(void) { return kEngineHandle; }

// The _b, _i and _h setters share one path. Through _h, 0xFFFFFFFF arrives as 4294967295, not -1.
void System_SetState_b(EngineHandle h, int32_t state, int32_t value) {
  if (Engine* e = engine_for(h)) set_int_state(*e, state, value);
}

void System_SetState_i(EngineHandle h, int32_t state, int32_t value) {
  if (Engine* e = engine_for(h)) set_int_state(*e, state, value);
}

void System_SetState_h(EngineHandle h, int32_t state, uint32_t value) {
  if (Engine* e = engine_for(h)) set_int_state(*e, state, value);
}

void System_SetState_s(EngineHandle h, int32_t state, const char* value) {
  Engine* e = engine_for(h);
  if (!e) return;
  // A null text is stored as empty.
  std::string text = value ? value : "";
  switch (state) {
    case PLEXA_ICON:
      e->states.icon = text;
      break;
    case PLEXA_TITLE:
      e->states.title = text;
      break;
    case PLEXA_LOG_FILE:
      e->states.log_file = text;
      break;
    default:
      break;
  }
}

// A null routine clears that slot.
void System_SetState_f(EngineHandle h, int32_t state, EngineRoutine value) {
  Engine* e = engine_for(h);
  if (!e) return;
  States& s = e->states;
  switch (state) {
    case PLEXA_FRAME_FUNC:
      s.frame = value;
      break;
    case PLEXA_RENDER_FUNC:
      s.render = value;
      break;
    case PLEXA_FOCUS_LOST_FUNC:
      s.focus_lost = value;
      break;
    case PLEXA_FOCUS_GAIN_FUNC:
      s.focus_gain = value;
      break;
    case PLEXA_GFX_RESTORE_FUNC:
      s.gfx_restore = value;
      break;
    case PLEXA_EXIT_FUNC:
      s.exit = value;
      break;
    default:
      break;
  }
}

}  // extern "C"

namespace plexa {
uint32_t window_id();  // presenter.cpp
}

extern "C" {

uint32_t System_GetState_h(EngineHandle h, int32_t state) {
  Engine* e = engine_for(h);
  if (!e) return 0;
  const States& s = e->states;
  // Routines and texts do not fit 32 bits: only whether one is set is reported.
  auto routine = [](EngineRoutine r) -> uint32_t { return r ? 1u : 0u; };
  switch (state) {
    case PLEXA_WINDOWED:
      return s.windowed;
    case PLEXA_ZBUFFER:
      return s.zbuffer;
    case PLEXA_TEXTURE_FILTER:
      return s.texture_filter;
    case PLEXA_USE_SOUND:
      return s.use_sound;
    case PLEXA_DONT_SUSPEND:
      return s.dont_suspend;
    case PLEXA_HIDE_MOUSE:
      return static_cast<uint32_t>(s.hide_mouse);
    case PLEXA_SHOW_SPLASH:
      return s.show_splash;
    case PLEXA_FRAME_FUNC:
      return routine(s.frame);
    case PLEXA_RENDER_FUNC:
      return routine(s.render);
    case PLEXA_FOCUS_LOST_FUNC:
      return routine(s.focus_lost);
    case PLEXA_FOCUS_GAIN_FUNC:
      return routine(s.focus_gain);
    case PLEXA_GFX_RESTORE_FUNC:
      return routine(s.gfx_restore);
    case PLEXA_EXIT_FUNC:
      return routine(s.exit);
    case PLEXA_WINDOW:
      return window_id();
    case PLEXA_PARENT_WINDOW:
      return s.parent_window;
    case PLEXA_SCREEN_WIDTH:
      return static_cast<uint32_t>(s.width);
    case PLEXA_SCREEN_HEIGHT:
      return static_cast<uint32_t>(s.height);
    case PLEXA_SCREEN_BPP:
      return static_cast<uint32_t>(s.bpp);
    case PLEXA_FX_VOLUME:
      return static_cast<uint32_t>(s.fx_volume);
    case PLEXA_FPS:
      return static_cast<uint32_t>(s.fps);
    case PLEXA_ICON:
      // Texts report 1 when non-empty.
      return !s.icon.empty();
    case PLEXA_TITLE:
      return !s.title.empty();
    case PLEXA_LOG_FILE:
      return !s.log_file.empty();
    default:
      return 0;
  }
}

int32_t System_Initiate_e(EngineHandle h, int32_t a, int32_t b) {
  Engine* e = engine_for(h);
  if (!e) return 0;
  // A second call succeeds without opening anything again.
  if (e->initiated) return 1;
  // Hints take effect only when set before SDL_Init.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A data chunk shorter than its header says is a damaged file, not a short sound.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
  if (SDL_Init(0) != 0) {
    set_error(std::string("SDL_Init: ") + SDL_GetError());
    return 0;
  }
  write_log("Plexa engine starting");
  // On failure, SDL is shut again and `initiated` stays false, so a later call starts over.
  if (!canvas_open(*e)) {
    SDL_Quit();
    return 0;
  }
  e->initiated = true;
  timer_start();
  // Sound opens only if PLEXA_USE_SOUND was set before this call.
  if (e->states.use_sound) mixer_open();
  return 1;
}

int32_t System_Start_e(EngineHandle h, uint32_t) {
  Engine* e = engine_for(h);
  if (!e || !e->initiated) return 0;
  if (!e->states.frame) {
    set_error("System_Start: no frame routine");
    return 0;
  }
  e->in_start_loop = true;
  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  for (;;) {
    // On a close request with no exit routine, the loop ends; with one, it ends only when that
    // routine returns nonzero.
    if (!canvas_pump_events()) {
      if (!e->states.exit || e->states.exit()) break;
    }
    timer_frame();
    // A nonzero return from the frame routine ends the loop.
    if (e->states.frame()) break;
    if (e->states.render) e->states.render();
    // fps of zero or less runs frames unpaced.
    if (e->states.fps > 0) {
      // At 60 fps each frame gets 16666 µs. Deadlines advance from the schedule, not from the time
      // of waking, so oversleeping does not add up; a late frame resets the schedule to now
      // instead of rushing to catch up.
      next += std::chrono::microseconds(1000000 / e->states.fps);
      auto now = clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else
        next = now;
    }
  }
  e->in_start_loop = false;
  return 1;
}

void System_Shutdown_e(EngineHandle h) {
  Engine* e = engine_for(h);
  if (!e || !e->initiated) return;
  // Clears `initiated` at the end, so System_Initiate_e can start the engine again.
  audio_close();
  fonts_close();
  sprites_close();
  colls_close();
  scene_reset();
  canvas_close();
  textures_close();
  resources_close();
  input_reset();
  e->initiated = false;
  write_log("Plexa engine shut down");
  SDL_Quit();
}

void Release_e(EngineHandle h) {
  Engine* e = engine_for(h);
  if (!e) return;
  // Shuts down first, which does nothing if the engine was never started.
  System_Shutdown_e(h);
  // The next _Interface_Get starts from the default states.
  e->states = States{};
  e->error.clear();
}

const char* System_GetErrorMessage(EngineHandle h) {
  Engine* e = engine_for(h);
  // An unknown handle gives an empty static string; the engine's text is valid until the error
  // next changes.
  return e ? e->error.c_str() : "";
}

void System_Log_e(EngineHandle h, const char* message) {
  if (engine_for(h)) write_log(message ? message : "");
}

int32_t System_GetWidth_e(EngineHandle h) {
  Engine* e = engine_for(h);
  // The width as set through the states, read even before initiation.
  return e ? e->states.width : 0;
}

int32_t System_GetHeight_e(EngineHandle h) {
  Engine* e = engine_for(h);
  return e ? e->states.height : 0;
}

}  // extern "C"
