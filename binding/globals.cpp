/*
 * Defines the binding's shared state; the three owned objects stay null until binding_globals_init
 * runs and again after binding_globals_exit.
 */
#include "binding/globals.h"

int32_t audio_enabled = 0;
std::unique_ptr<Texture> logo_texture;
std::unique_ptr<Spr> logo_sprite;
int32_t logo_visible = 0;
std::unique_ptr<PointF> logo_jitter;
int32_t debug_check = 0;

void binding_globals_init() {
  logo_texture = std::make_unique<Texture>();
  logo_sprite = std::make_unique<Spr>();
  logo_jitter = std::make_unique<PointF>();
}

void binding_globals_exit() {
  logo_texture.reset();
  logo_sprite.reset();
  logo_jitter.reset();
}
