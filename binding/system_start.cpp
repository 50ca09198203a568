// Starting the engine from a settings record.
#include <cstdint>

#include "binding/engine_text.h"
#include "binding/exports.h"
#include "binding/globals.h"
#include "binding/logo_image.h"
#include "binding/messages.h"
#include "binding/system.h"
#include "platform/runtime.h"
#include "platform/winapi.h"

using plexa_call::engine_text;

namespace {

// A function-local static, built on the first call, so every call returns the same Text object.
const platform::Text& default_title() {
  static const platform::Text title = "Plexa Engine - https://plankard.example/";
  return title;
}

// A routine counts as set when its address is not zero.
bool is_set(EngineRoutine routine) { return reinterpret_cast<uintptr_t>(routine) != 0; }

// Shows an error message box and ends the program with code 0, so StartFromSettings never goes on
// to set up an engine without a frame routine.
[[noreturn]] void end_for_missing_frame_routine() {
  show_message_box(GBK("警告! 未绑定 逻辑函数! 程序退出!"), platform::MB_ICONERROR, "Plexa Error");
  platform::end_program(0);
}

}  // namespace

// Fetches the engine interface into handle and writes defaults back into the caller's settings
// (size 800 x 600, the default title). It then sends each state in a fixed order, calls
// System_Initiate_e, and loads the logo last.
EngineHandle System::StartFromSettings(EngineSettings& settings, bool windowed, int32_t initiate_a,
                                       int32_t initiate_b) {
  handle = plexa_call::_Interface_Get();
  // A zero width or height is replaced in the settings record itself, so the caller sees 800 x 600
  // afterwards.
  if (settings.screen_width == 0) settings.screen_width = 800;
  if (settings.screen_height == 0) settings.screen_height = 600;
  // Checked before any state is sent: a missing frame routine ends the program here.
  if (!is_set(settings.frame_routine)) end_for_missing_frame_routine();

  // The order of the states below is the engine's start protocol; keep it.
  if (settings.fps != 0) plexa_call::System_SetState_i(handle, PLEXA_FPS, settings.fps);
  // The default title is stored into settings, so the unconditional title state below always has
  // text.
  if (settings.title.empty()) settings.title = default_title();
  if (!settings.log_file.empty())
    plexa_call::System_SetState_s(handle, PLEXA_LOG_FILE, settings.log_file.c_str());
  if (is_set(settings.exit_routine))
    plexa_call::System_SetState_f(handle, PLEXA_EXIT_FUNC, settings.exit_routine);
  // dont_suspend and zbuffer are sent only when they equal exactly 1; any other value leaves the
  // engine's own setting.
  if (settings.dont_suspend == 1) plexa_call::System_SetState_b(handle, PLEXA_DONT_SUSPEND, 1);
  if (settings.screen_bpp != 0)
    plexa_call::System_SetState_i(handle, PLEXA_SCREEN_BPP, settings.screen_bpp);
  if (settings.parent_window != 0)
    plexa_call::System_SetState_h(handle, PLEXA_PARENT_WINDOW, settings.parent_window);
  if (is_set(settings.focus_lost_routine))
    plexa_call::System_SetState_f(handle, PLEXA_FOCUS_LOST_FUNC, settings.focus_lost_routine);
  if (is_set(settings.focus_gain_routine))
    plexa_call::System_SetState_f(handle, PLEXA_FOCUS_GAIN_FUNC, settings.focus_gain_routine);
  if (settings.zbuffer == 1) plexa_call::System_SetState_b(handle, PLEXA_ZBUFFER, 1);
  if (!settings.icon.empty())
    plexa_call::System_SetState_s(handle, PLEXA_ICON, settings.icon.c_str());
  if (is_set(settings.gfx_restore_routine))
    plexa_call::System_SetState_f(handle, PLEXA_GFX_RESTORE_FUNC, settings.gfx_restore_routine);
  // The flag is inverted: no_texture_filter == 1 sends texture filtering as 0.
  if (settings.no_texture_filter == 1)
    plexa_call::System_SetState_b(handle, PLEXA_TEXTURE_FILTER, 0);
  // Any use_sound other than 1 counts as off; the 0 or 1 kept in audio_enabled is always sent.
  audio_enabled = settings.use_sound == 1 ? 1 : 0;
  plexa_call::System_SetState_b(handle, PLEXA_USE_SOUND, audio_enabled);
  // From here each state is sent without a check; the splash screen is always turned off.
  plexa_call::System_SetState_f(handle, PLEXA_FRAME_FUNC, settings.frame_routine);
  plexa_call::System_SetState_f(handle, PLEXA_RENDER_FUNC, settings.render_routine);
  plexa_call::System_SetState_s(handle, PLEXA_TITLE, engine_text(settings.title));
  plexa_call::System_SetState_i(handle, PLEXA_SCREEN_WIDTH, settings.screen_width);
  plexa_call::System_SetState_i(handle, PLEXA_SCREEN_HEIGHT, settings.screen_height);
  plexa_call::System_SetState_b(handle, PLEXA_HIDE_MOUSE, settings.hide_mouse);
  plexa_call::System_SetState_b(handle, PLEXA_SHOW_SPLASH, 0);
  plexa_call::System_SetState_b(handle, PLEXA_WINDOWED, windowed ? 1 : 0);
  // Initiation comes only after every state is set, and the two values pass through unchanged.
  plexa_call::System_Initiate_e(handle, initiate_a, initiate_b);

  // The logo: loaded here, drawn only while the overlay is switched on.
  if (logo_texture && logo_sprite) {
    // The logo is loaded only when both globals exist, as a 48 x 48 region with its hot spot at
    // (24, 15); Gfx_EndScene draws it only while logo_visible is nonzero.
    logo_texture->handle = Texture_Load_c(logo_image());
    logo_sprite->Create(*logo_texture, 0, 0, 48, 48);
    logo_sprite->SetHotSpot(24, 15);
  }
  // The same handle that was stored in the member.
  return handle;
}
