// The engine's export table: one line per export, the single source for the
// engine's C header, the binding's lazy call stubs and the recording test engine.
//
// PLEXA_EXPORT(group, return type, name, (parameter list), (argument names))
//   group: CORE (both programs) or FONT (Plankard only; Tunelet binds none).
// Parameter lists use only the types of plexa.h.
//
// Include this file after defining PLEXA_EXPORT; it undefines nothing.
// The table keeps one line per export, however long.

// clang-format off

// --- engine, states, log, snapshot ------------------------------------------
PLEXA_EXPORT(CORE, EngineHandle, _Interface_Get, (void), ())
PLEXA_EXPORT(CORE, void, System_SetState_b, (EngineHandle e, int32_t state, int32_t value), (e, state, value))
PLEXA_EXPORT(CORE, void, System_SetState_i, (EngineHandle e, int32_t state, int32_t value), (e, state, value))
PLEXA_EXPORT(CORE, void, System_SetState_s, (EngineHandle e, int32_t state, const char* value), (e, state, value))
PLEXA_EXPORT(CORE, void, System_SetState_f, (EngineHandle e, int32_t state, EngineRoutine value), (e, state, value))
PLEXA_EXPORT(CORE, void, System_SetState_h, (EngineHandle e, int32_t state, uint32_t value), (e, state, value))
PLEXA_EXPORT(CORE, uint32_t, System_GetState_h, (EngineHandle e, int32_t state), (e, state))
PLEXA_EXPORT(CORE, int32_t, System_Initiate_e, (EngineHandle e, int32_t a, int32_t b), (e, a, b))
PLEXA_EXPORT(CORE, int32_t, System_Start_e, (EngineHandle e, uint32_t value), (e, value))
PLEXA_EXPORT(CORE, void, System_Shutdown_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, void, Release_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, const char*, System_GetErrorMessage, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, void, System_Log_e, (EngineHandle e, const char* message), (e, message))
PLEXA_EXPORT(CORE, void, System_Snapshot_e, (EngineHandle e, const char* file), (e, file))
PLEXA_EXPORT(CORE, int32_t, System_GetWidth_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, int32_t, System_GetHeight_e, (EngineHandle e), (e))

// --- scenes and drawing -----------------------------------------------------
PLEXA_EXPORT(CORE, void, Gfx_Clear_e, (EngineHandle e, uint32_t color), (e, color))
PLEXA_EXPORT(CORE, int32_t, Gfx_BeginScene_e, (EngineHandle e, TargetHandle target), (e, target))
PLEXA_EXPORT(CORE, void, Gfx_EndScene_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, void, Gfx_RenderLine_e, (EngineHandle e, float x1, float y1, float x2, float y2, uint32_t color, float z), (e, x1, y1, x2, y2, color, z))
PLEXA_EXPORT(CORE, void, Draw_Circle_e, (EngineHandle e, float x, float y, float radius, uint32_t color, int32_t filled), (e, x, y, radius, color, filled))
// block: 104 bytes (quad) / 80 bytes (triple) of little-endian 32-bit words:
// vertices {x, y, z as float; color as ARGB; tx, ty as float}, texture, blend.
PLEXA_EXPORT(CORE, void, Gfx_RenderQuad_e, (EngineHandle e, void* block, uint32_t value), (e, block, value))
PLEXA_EXPORT(CORE, void, Gfx_RenderTriple_e, (EngineHandle e, void* block, uint32_t value), (e, block, value))
PLEXA_EXPORT(CORE, void, Gfx_SetTransform_e, (EngineHandle e, float x, float y, float dx, float dy, float rotation, float hscale, float vscale), (e, x, y, dx, dy, rotation, hscale, vscale))

// --- textures and render targets --------------------------------------------
PLEXA_EXPORT(CORE, TextureHandle, Texture_Load_e, (EngineHandle e, const char* file, uint32_t option), (e, file, option))
PLEXA_EXPORT(CORE, TextureHandle, Texture_Load_c_e, (EngineHandle e, const void* data, int32_t size, uint32_t option), (e, data, size, option))
PLEXA_EXPORT(CORE, void, Texture_Free_e, (EngineHandle e, TextureHandle texture), (e, texture))
PLEXA_EXPORT(CORE, TextureHandle, Texture_Create_e, (EngineHandle e, int32_t width, int32_t height), (e, width, height))
PLEXA_EXPORT(CORE, int32_t, Texture_GetWidth_e, (EngineHandle e, TextureHandle texture), (e, texture))
PLEXA_EXPORT(CORE, int32_t, Texture_GetHeight_e, (EngineHandle e, TextureHandle texture), (e, texture))
PLEXA_EXPORT(CORE, uint32_t, Texture_Get_ColorD, (EngineHandle e, TextureHandle texture, int32_t x, int32_t y), (e, texture, x, y))
PLEXA_EXPORT(CORE, void*, System_Texture_Lock, (EngineHandle e, TextureHandle texture), (e, texture))
PLEXA_EXPORT(CORE, TargetHandle, System_Target_Create, (EngineHandle e, int32_t width, int32_t height, int32_t zbuffer), (e, width, height, zbuffer))
PLEXA_EXPORT(CORE, TextureHandle, System_Target_GetTexture, (EngineHandle e, TargetHandle target), (e, target))

// --- input ------------------------------------------------------------------
PLEXA_EXPORT(CORE, void, Input_SetMousePos_e, (EngineHandle e, float x, float y), (e, x, y))
PLEXA_EXPORT(CORE, int32_t, Input_GetMouseWheel_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, void, Input_GetMousePos_e, (EngineHandle e, float* x, float* y), (e, x, y))
PLEXA_EXPORT(CORE, int32_t, Input_GetKeyState_e, (int32_t key), (key))
PLEXA_EXPORT(CORE, int32_t, Input_KeyDown_e, (EngineHandle e, int32_t key), (e, key))
PLEXA_EXPORT(CORE, int32_t, Input_KeyUp_e, (EngineHandle e, int32_t key), (e, key))
PLEXA_EXPORT(CORE, int32_t, System_Input_GetKey, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, int32_t, System_Input_IsMouseOver, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, const char*, System_Input_GetKeyName, (EngineHandle e, int32_t key), (e, key))

// --- timer and random numbers -----------------------------------------------
PLEXA_EXPORT(CORE, int32_t, Timer_GetFPS_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, float, Timer_GetDelta_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, float, Timer_GetTime_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, int32_t, Random_Int_e, (EngineHandle e, int32_t min, int32_t max), (e, min, max))
PLEXA_EXPORT(CORE, float, Random_Float_e, (EngineHandle e, float min, float max), (e, min, max))
PLEXA_EXPORT(CORE, void, Random_Seed_e, (EngineHandle e), (e))

// --- sound effects, music, channels -------------------------------------------
PLEXA_EXPORT(CORE, EffectHandle, Effect_Load_e, (EngineHandle e, const char* file), (e, file))
PLEXA_EXPORT(CORE, EffectHandle, Effect_Load_c_e, (EngineHandle e, const void* data, int32_t size), (e, data, size))
PLEXA_EXPORT(CORE, ChannelHandle, Effect_Play_e, (EngineHandle e, EffectHandle effect), (e, effect))
PLEXA_EXPORT(CORE, ChannelHandle, Effect_PlayEx_e, (EngineHandle e, EffectHandle effect, int32_t volume, int32_t pan, float pitch, int32_t loop), (e, effect, volume, pan, pitch, loop))
PLEXA_EXPORT(CORE, void, Effect_Free_e, (EngineHandle e, EffectHandle effect), (e, effect))
PLEXA_EXPORT(CORE, MusicHandle, Music_Load_e, (EngineHandle e, const char* file), (e, file))
PLEXA_EXPORT(CORE, void, Channel_Pause_e, (EngineHandle e, ChannelHandle channel), (e, channel))
PLEXA_EXPORT(CORE, void, Channel_Resume_e, (EngineHandle e, ChannelHandle channel), (e, channel))
PLEXA_EXPORT(CORE, float, Channel_GetLength_e, (EngineHandle e, ChannelHandle channel), (e, channel))
PLEXA_EXPORT(CORE, float, Channel_GetPos_e, (EngineHandle e, ChannelHandle channel), (e, channel))
PLEXA_EXPORT(CORE, void, Channel_SetPos_e, (EngineHandle e, ChannelHandle channel, float seconds), (e, channel, seconds))
PLEXA_EXPORT(CORE, void, Channel_Stop_e, (EngineHandle e, ChannelHandle channel), (e, channel))
PLEXA_EXPORT(CORE, void, Channel_SetVolume_e, (EngineHandle e, ChannelHandle channel, int32_t volume), (e, channel, volume))
PLEXA_EXPORT(CORE, void, Channel_PauseAll_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, void, Channel_ResumeAll_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, void, Channel_StopAll_e, (EngineHandle e), (e))
PLEXA_EXPORT(CORE, int32_t, Channel_IsPlaying_e, (EngineHandle e, ChannelHandle channel), (e, channel))

// --- resource packs (zip files) -----------------------------------------------
PLEXA_EXPORT(CORE, int32_t, Resource_AttachPack_e, (EngineHandle e, const char* file, const char* password), (e, file, password))
PLEXA_EXPORT(CORE, void, Resource_RemoveAllPacks_e, (EngineHandle e), (e))
// size (may be null) receives the byte count; the result lives until the next load.
PLEXA_EXPORT(CORE, void*, Resource_Load_e, (EngineHandle e, const char* name, uint32_t* size), (e, name, size))
PLEXA_EXPORT(CORE, const char*, Resource_Load_txt, (EngineHandle e, const char* name), (e, name))
PLEXA_EXPORT(CORE, EffectHandle, Resource_Load_Effect, (EngineHandle e, const char* name), (e, name))

// --- collision boxes ----------------------------------------------------------
PLEXA_EXPORT(CORE, CollHandle, CCollision_e, (EngineHandle e, float x, float y, float w, float h), (e, x, y, w, h))
PLEXA_EXPORT(CORE, void, CColl_SetColor_e, (CollHandle c, uint32_t color), (c, color))
PLEXA_EXPORT(CORE, int32_t, CColl_TextPoint_e, (CollHandle c, float x, float y), (c, x, y))
PLEXA_EXPORT(CORE, void, CColl_Move_e, (CollHandle c, float dx, float dy), (c, dx, dy))
PLEXA_EXPORT(CORE, void, CColl_Render_e, (CollHandle c, uint32_t arg), (c, arg))
PLEXA_EXPORT(CORE, void, CColl_SetPoint_e, (CollHandle c, float x, float y), (c, x, y))
PLEXA_EXPORT(CORE, void, CColl_SetWH_e, (CollHandle c, float w, float h), (c, w, h))
PLEXA_EXPORT(CORE, float, CColl_GetX_e, (CollHandle c), (c))
PLEXA_EXPORT(CORE, float, CColl_GetY_e, (CollHandle c), (c))
PLEXA_EXPORT(CORE, float, CColl_GetW_e, (CollHandle c), (c))
PLEXA_EXPORT(CORE, float, CColl_GetH_e, (CollHandle c), (c))

// --- sprites ----------------------------------------------------------------
PLEXA_EXPORT(CORE, SpriteHandle, Spr_Interface_Get, (TextureHandle texture, float x, float y, float w, float h), (texture, x, y, w, h))
PLEXA_EXPORT(CORE, void, Ani_RenderEx_e, (SpriteHandle s, float x, float y, float rotation, float hscale, float vscale), (s, x, y, rotation, hscale, vscale))
PLEXA_EXPORT(CORE, void, Spr_Render_e, (SpriteHandle s, float x, float y), (s, x, y))
PLEXA_EXPORT(CORE, void, Spr_RenderStretch_e, (SpriteHandle s, float x1, float y1, float x2, float y2), (s, x1, y1, x2, y2))
PLEXA_EXPORT(CORE, void, Spr_Del, (SpriteHandle s), (s))
PLEXA_EXPORT(CORE, void, Spr_SetTexture_e, (SpriteHandle s, TextureHandle texture), (s, texture))
PLEXA_EXPORT(CORE, void, Spr_SetTextureRect_e, (SpriteHandle s, float x, float y, float w, float h), (s, x, y, w, h))
PLEXA_EXPORT(CORE, void, Spr_SetHotSpot_e, (SpriteHandle s, float x, float y), (s, x, y))
PLEXA_EXPORT(CORE, void, Spr_SetColor_e, (SpriteHandle s, uint32_t color, int32_t vertex), (s, color, vertex))
PLEXA_EXPORT(CORE, void, Spr_SetBlendMode_e, (SpriteHandle s, int32_t mode), (s, mode))
PLEXA_EXPORT(CORE, float, Spr_GetWidth_e, (SpriteHandle s), (s))
PLEXA_EXPORT(CORE, float, Spr_GetHeight_e, (SpriteHandle s), (s))
PLEXA_EXPORT(CORE, void, Spr_Set_Z_e, (SpriteHandle s, float z, int32_t vertex), (s, z, vertex))
PLEXA_EXPORT(CORE, TextureHandle, Spr_GetTexture_e, (SpriteHandle s), (s))
PLEXA_EXPORT(CORE, void, Spr_SetFlip, (SpriteHandle s, int32_t flip_x, int32_t flip_y, int32_t flip_hotspot), (s, flip_x, flip_y, flip_hotspot))
PLEXA_EXPORT(CORE, uint32_t, Spr_Get_ColorD, (SpriteHandle s, int32_t x, int32_t y), (s, x, y))
PLEXA_EXPORT(CORE, void, Spr_Set_ColorD, (SpriteHandle s, int32_t x, int32_t y, uint32_t color), (s, x, y, color))

// --- fonts (Plankard only) ----------------------------------------------------
PLEXA_EXPORT(FONT, FontHandle, Font_Interface_Get, (const char* name, int32_t size, uint32_t option1, uint32_t option2, uint32_t option3), (name, size, option1, option2, option3))
PLEXA_EXPORT(FONT, void, Font_SetBlendMode_e, (FontHandle f, int32_t mode), (f, mode))
// Prints the text as it is (no format directives).
PLEXA_EXPORT(FONT, void, Font_Printf, (FontHandle f, float x, float y, const char* text), (f, x, y, text))
PLEXA_EXPORT(FONT, void, Font_Del, (FontHandle f), (f))
PLEXA_EXPORT(FONT, void, Font_SetColor, (FontHandle f, uint32_t color, int32_t index), (f, color, index))
PLEXA_EXPORT(FONT, void, Font_SetKerningHeight, (FontHandle f, float value), (f, value))
PLEXA_EXPORT(FONT, void, Font_SetKerningWidth, (FontHandle f, float value), (f, value))
PLEXA_EXPORT(FONT, float, Font_GetTextWidth, (FontHandle f, const char* text), (f, text))
PLEXA_EXPORT(FONT, float, Font_GetTextHeight, (FontHandle f, const char* text), (f, text))
PLEXA_EXPORT(FONT, float, Font_GetCharacterWidth, (FontHandle f), (f))
PLEXA_EXPORT(FONT, void, Font_Set_Z_e, (FontHandle f, float z, int32_t index), (f, z, index))
// clang-format on
