// The Plexa engine's C interface (libplexa.so).
//
// Every engine object is named by an opaque 32-bit handle, 0 = none or failure.
// Window ids are X11 window ids, also 32-bit. Texts are NUL-terminated GBK
// (GB18030) bytes; an empty text may arrive as a null pointer. Addresses are
// native pointers. Every call is made on the caller's (UI) thread.
#ifndef PLEXA_PLEXA_H
#define PLEXA_PLEXA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t PlexaHandle;
typedef PlexaHandle EngineHandle;
typedef PlexaHandle TextureHandle;
typedef PlexaHandle SpriteHandle;
typedef PlexaHandle CollHandle;
typedef PlexaHandle FontHandle;
typedef PlexaHandle EffectHandle;
typedef PlexaHandle ChannelHandle;
typedef PlexaHandle MusicHandle;
typedef PlexaHandle TargetHandle;

// A routine handed to the engine (frame, render, focus, restore, exit).
typedef int32_t (*EngineRoutine)(void);

// Engine states (System_SetState_* / System_GetState_h). System_GetState_h
// reads numbers and windows back as they were set; a routine or a text does
// not fit its 32 bits, so it reads 1 when set and 0 when not.
enum PlexaState {
  PLEXA_WINDOWED = 1,        // bool
  PLEXA_ZBUFFER = 2,         // bool
  PLEXA_TEXTURE_FILTER = 3,  // bool
  PLEXA_USE_SOUND = 4,       // bool
  PLEXA_DONT_SUSPEND = 5,    // bool
  PLEXA_HIDE_MOUSE = 6,      // bool (stored as given)
  PLEXA_SHOW_SPLASH = 7,     // bool
  PLEXA_FRAME_FUNC = 8,      // EngineRoutine
  PLEXA_RENDER_FUNC = 9,     // EngineRoutine
  PLEXA_FOCUS_LOST_FUNC = 10,
  PLEXA_FOCUS_GAIN_FUNC = 11,
  PLEXA_GFX_RESTORE_FUNC = 12,
  PLEXA_EXIT_FUNC = 13,
  PLEXA_WINDOW = 15,         // the engine's own window (read only)
  PLEXA_PARENT_WINDOW = 16,  // window the engine opens its own window in
  PLEXA_SCREEN_WIDTH = 17,   // int
  PLEXA_SCREEN_HEIGHT = 18,  // int
  PLEXA_SCREEN_BPP = 19,     // int
  PLEXA_FX_VOLUME = 21,      // int
  PLEXA_FPS = 24,            // int
  PLEXA_ICON = 26,           // text
  PLEXA_TITLE = 27,          // text
  PLEXA_LOG_FILE = 29        // text
};

#define PLEXA_EXPORT(group, ret, name, params, args) ret name params;
#include "plexa_exports.h"
#undef PLEXA_EXPORT

#ifdef __cplusplus
}
#endif

#endif
