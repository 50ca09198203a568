// The binding module's globals, one set per program.
#pragma once

#include <cstdint>
#include <memory>

#include "binding/records.h"
#include "binding/spr.h"

// 1 when the last StartFromSettings ran with use_sound 1, else 0.
extern int32_t audio_enabled;
// The built-in logo's texture and sprite (engine objects from the first
// StartFromSettings on); made by binding_globals_init, released by binding_globals_exit.
extern std::unique_ptr<Texture> logo_texture;
extern std::unique_ptr<Spr> logo_sprite;
// Non-zero switches the logo overlay of System::Gfx_EndScene on.
extern int32_t logo_visible;
// Offset added to the logo's position while the mouse is over it.
extern std::unique_ptr<PointF> logo_jitter;
// Non-zero lets some operations pass debug texts to output_debug_text.
extern int32_t debug_check;

// Makes logo_texture, logo_sprite and logo_jitter; calls no engine export.
void binding_globals_init();
// Releases them; the engine's logo texture, sprite and box stay in the engine.
void binding_globals_exit();
