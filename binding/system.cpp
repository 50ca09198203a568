// The System operations that are one engine call each (and the debug texts
// some of them send first).
#include "binding/system.h"

#include "binding/engine_text.h"
#include "binding/exports.h"
#include "binding/globals.h"
#include "binding/messages.h"
#include "platform/files.h"

using plexa_call::copied_text;
using plexa_call::engine_text;

using platform::Text;

namespace {

// The value Start hands to the engine's start.
constexpr uint32_t kStartValue = 0;

// Debug text for a loader: the prefix and the name, when no such file exists.
void report_missing_file(const Text& prefix, const Text& file) {
  // Silent while debug_check is 0; otherwise a name that is empty, or that platform::file_exists
  // rejects, produces prefix + file. For example, a missing a.png under Texture_Load sends the
  // image prefix followed by a.png.
  if (debug_check == 0) return;
  if (file.empty() || !platform::file_exists(file)) output_debug_text(prefix + file);
}

void report_audio_off() {
  // Only a note: callers go on to play, so the engine call happens even when the last
  // StartFromSettings ran without sound.
  if (debug_check != 0 && audio_enabled == 0) output_debug_text(GBK("未启用音频库!"));
}

}  // namespace

// --- object, engine and process ----------------------------------------------
System::~System() = default;
std::unique_ptr<System> System::Clone() const { return std::make_unique<System>(*this); }
void System::SetHandle(EngineHandle value) { handle = value; }
// kStartValue goes as the engine start's second argument, and the engine's result is returned as
// it is.
int32_t System::Start() { return plexa_call::System_Start_e(handle, kStartValue); }
// The window is read as an engine state, like the parent window below, so both come back as 32-bit
// values.
uint32_t System::GetWindow() { return plexa_call::System_GetState_h(handle, PLEXA_WINDOW); }
uint32_t System::GetParentWindow() {
  return plexa_call::System_GetState_h(handle, PLEXA_PARENT_WINDOW);
}
void System::Shutdown() {
  // The engine is shut down while its interface is still held and released only afterwards; handle
  // is not cleared, so a later call still passes the same value.
  plexa_call::System_Shutdown_e(handle);
  plexa_call::Release_e(handle);
}
Text System::GetErrorMessage() { return copied_text(plexa_call::System_GetErrorMessage(handle)); }

// --- scene and drawing, textures ----------------------------------------------
void System::Gfx_Clear(ArgbColor color) { plexa_call::Gfx_Clear_e(handle, color); }
int32_t System::Gfx_BeginScene(const RenderTarget& target) {
  // A default RenderTarget carries handle 0, so Gfx_BeginScene() with no argument begins a scene
  // on the screen.
  return plexa_call::Gfx_BeginScene_e(handle, target.handle);
}
void System::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
  plexa_call::Gfx_RenderLine_e(handle, x1, y1, x2, y2, color, z);
}
TextureHandle System::Texture_Load(const Text& file, uint32_t option) {
  // The existence check only feeds the debug text; the load is tried either way, and its result
  // comes from the engine alone.
  report_missing_file(GBK("图片文件不存在:"), file);
  return plexa_call::Texture_Load_e(handle, engine_text(file), option);
}
TextureHandle System::Texture_Load_c(const Bytes& data, uint32_t option) {
  // An empty byte set sends a null address with size 0; the count goes as int32_t, so the set must
  // hold at most 2147483647 bytes.
  return plexa_call::Texture_Load_c_e(handle, get_bytes_address(data),
                                      static_cast<int32_t>(data.size()), option);
}
EffectHandle System::Effect_Load_c(const Bytes& data) {
  return plexa_call::Effect_Load_c_e(handle, get_bytes_address(data),
                                     static_cast<int32_t>(data.size()));
}
EffectHandle System::Effect_Load(const Text& file) {
  // Unlike Texture_Load and Music_Load, this loader sends no missing-file debug text.
  return plexa_call::Effect_Load_e(handle, engine_text(file));
}
TextureHandle System::Texture_Load_cByPointer(const void* data, int32_t size, uint32_t option) {
  // Address and size reach the same engine loader as Texture_Load_c with no check here; the bytes
  // must stay valid for the call.
  return plexa_call::Texture_Load_c_e(handle, data, size, option);
}
void System::Texture_Free(const Texture& texture) {
  plexa_call::Texture_Free_e(handle, texture.handle);
}
void System::Texture_FreeByHandle(TextureHandle texture) {
  plexa_call::Texture_Free_e(handle, texture);
}
TextureHandle System::Texture_Create(int32_t width, int32_t height) {
  return plexa_call::Texture_Create_e(handle, width, height);
}
int32_t System::Texture_GetWidth(const Texture& texture) {
  return plexa_call::Texture_GetWidth_e(handle, texture.handle);
}
int32_t System::Texture_GetWidthByHandle(TextureHandle texture) {
  return plexa_call::Texture_GetWidth_e(handle, texture);
}
ArgbColor System::Texture_Get_ColorD(TextureHandle texture, int32_t x, int32_t y) {
  return plexa_call::Texture_Get_ColorD(handle, texture, x, y);
}
int32_t System::Texture_GetHeight(const Texture& texture) {
  return plexa_call::Texture_GetHeight_e(handle, texture.handle);
}
int32_t System::Texture_GetHeightByHandle(TextureHandle texture) {
  return plexa_call::Texture_GetHeight_e(handle, texture);
}

// --- input, timer, random numbers -------------------------------------------
void System::Input_SetMousePos(float x, float y) { plexa_call::Input_SetMousePos_e(handle, x, y); }
int32_t System::Input_GetMouseWheel() { return plexa_call::Input_GetMouseWheel_e(handle); }
int32_t System::Timer_GetFPS() { return plexa_call::Timer_GetFPS_e(handle); }
float System::Timer_GetDelta() { return plexa_call::Timer_GetDelta_e(handle); }
float System::Timer_GetTime() { return plexa_call::Timer_GetTime_e(handle); }
void System::Input_GetMousePos(PointF& point) {
  // The engine writes both coordinates straight into point's fields through their addresses.
  plexa_call::Input_GetMousePos_e(handle, &point.x, &point.y);
}
int32_t System::Input_GetKeyState(int32_t key) { return plexa_call::Input_GetKeyState_e(key); }
int32_t System::Input_KeyDown(int32_t key) { return plexa_call::Input_KeyDown_e(handle, key); }
int32_t System::Input_KeyUp(int32_t key) { return plexa_call::Input_KeyUp_e(handle, key); }
int32_t System::Input_GetKey() { return plexa_call::System_Input_GetKey(handle); }
int32_t System::Random_Int(int32_t min, int32_t max) {
  return plexa_call::Random_Int_e(handle, min, max);
}
float System::Random_Float(float min, float max) {
  return plexa_call::Random_Float_e(handle, min, max);
}
void System::Log(const Text& message) { plexa_call::System_Log_e(handle, engine_text(message)); }
void System::Random_Seed() { plexa_call::Random_Seed_e(handle); }

// --- sound effects and channels ----------------------------------------------
ChannelHandle System::Effect_Play(EffectChannel& sound) {
  report_audio_off();
  // The channel is kept in the record so that the Channel_ methods taking it act on this play;
  // each new play replaces the stored channel, so earlier plays can no longer be reached through
  // this record.
  sound.channel = plexa_call::Effect_Play_e(handle, sound.effect);
  return sound.channel;
}
ChannelHandle System::Effect_PlayEx(EffectChannel& sound, int32_t volume, int32_t pan, float pitch,
                                    int32_t loop) {
  report_audio_off();
  // Works like Effect_Play; the header's defaults send volume, pan, pitch and loop as 0.
  sound.channel = plexa_call::Effect_PlayEx_e(handle, sound.effect, volume, pan, pitch, loop);
  return sound.channel;
}
MusicHandle System::Music_Load(const Text& file) {
  // Only the debug text depends on the existence check; the load is always attempted.
  report_missing_file(GBK("音乐文件不存在:"), file);
  return plexa_call::Music_Load_e(handle, engine_text(file));
}
void System::Effect_Free(const EffectChannel& sound) {
  plexa_call::Effect_Free_e(handle, sound.effect);
}
void System::Channel_Pause(const EffectChannel& sound) {
  // The channel operations use sound.channel, so they act on the channel from the record's latest
  // Effect_Play or Effect_PlayEx; a record that was never played passes channel 0.
  plexa_call::Channel_Pause_e(handle, sound.channel);
}
void System::Channel_Resume(const EffectChannel& sound) {
  plexa_call::Channel_Resume_e(handle, sound.channel);
}
float System::Channel_GetLength(const EffectChannel& sound) {
  return plexa_call::Channel_GetLength_e(handle, sound.channel);
}
float System::Channel_GetPos(const EffectChannel& sound) {
  return plexa_call::Channel_GetPos_e(handle, sound.channel);
}
void System::Channel_SetPos(const EffectChannel& sound, float position) {
  plexa_call::Channel_SetPos_e(handle, sound.channel, position);
}
void System::Channel_Stop(const EffectChannel& sound) {
  plexa_call::Channel_Stop_e(handle, sound.channel);
}
void System::Channel_SetVolume(const EffectChannel& sound, int32_t volume) {
  plexa_call::Channel_SetVolume_e(handle, sound.channel, volume);
}
void System::Channel_PauseAll() { plexa_call::Channel_PauseAll_e(handle); }
void System::Channel_ResumeAll() { plexa_call::Channel_ResumeAll_e(handle); }
void System::Channel_StopAll() { plexa_call::Channel_StopAll_e(handle); }
int32_t System::Channel_IsPlaying(const EffectChannel& sound) {
  return plexa_call::Channel_IsPlaying_e(handle, sound.channel);
}
EngineHandle System::GetHandle() const { return handle; }

// --- resource packs, snapshot, switches ---------------------------------------
int32_t System::Resource_AttachPack(const Text& file, const Text& password) {
  report_missing_file(GBK("压缩文件不存在:"), file);
  // With the default empty password, both texts follow the empty-as-null rule, so the engine
  // receives a null password pointer.
  return plexa_call::Resource_AttachPack_e(handle, engine_text(file), engine_text(password));
}
void System::Resource_RemoveAllPacks() { plexa_call::Resource_RemoveAllPacks_e(handle); }
void* System::Resource_Load(const Text& name, uint32_t* size) {
  return plexa_call::Resource_Load_e(handle, engine_text(name), size);
}
Text System::Resource_Load_txt(const Text& name) {
  return copied_text(plexa_call::Resource_Load_txt(handle, engine_text(name)));
}
EffectHandle System::Resource_Load_Effect(const Text& name) {
  return plexa_call::Resource_Load_Effect(handle, engine_text(name));
}
void System::Snapshot(const Text& file) {
  // Snapshot() with no file passes null as the name.
  plexa_call::System_Snapshot_e(handle, engine_text(file));
}
// Changes only the binding's global switch, which the missing-file and audio reports here and
// Spr::Create read; no engine call is made.
void System::SetDebugCheck(bool on) { debug_check = on ? 1 : 0; }
int32_t System::GetWidth() { return plexa_call::System_GetWidth_e(handle); }
int32_t System::GetHeight() { return plexa_call::System_GetHeight_e(handle); }
// Only bit 0 of the engine's answer counts: 1 or 3 gives true, and 2 gives false.
bool System::Input_IsMouseOver() { return (plexa_call::System_Input_IsMouseOver(handle) & 1) != 0; }
Text System::Input_GetKeyName(int32_t key) {
  return copied_text(plexa_call::System_Input_GetKeyName(handle, key));
}
void* System::Texture_Lock(const Texture& texture) {
  return plexa_call::System_Texture_Lock(handle, texture.handle);
}
void System::Draw_Circle(float x, float y, float radius, uint32_t color, int32_t filled) {
  plexa_call::Draw_Circle_e(handle, x, y, radius, color, filled);
}
TargetHandle System::Target_Create(int32_t width, int32_t height, int32_t zbuffer) {
  return plexa_call::System_Target_Create(handle, width, height, zbuffer);
}
TextureHandle System::Target_GetTexture(const RenderTarget& target) {
  return plexa_call::System_Target_GetTexture(handle, target.handle);
}

// --- engine state setters ------------------------------------------------------
void System::SetWindowed(bool on) {
  // The bool goes to the engine as 1 or 0 through the boolean state setter.
  plexa_call::System_SetState_b(handle, PLEXA_WINDOWED, on ? 1 : 0);
}
void System::SetFps(int32_t fps) { plexa_call::System_SetState_i(handle, PLEXA_FPS, fps); }
void System::SetTitle(const Text& title) {
  plexa_call::System_SetState_s(handle, PLEXA_TITLE, engine_text(title));
}
void System::SetIcon(const Text& icon) {
  plexa_call::System_SetState_s(handle, PLEXA_ICON, engine_text(icon));
}
void System::SetFxVolume(int32_t volume) {
  plexa_call::System_SetState_i(handle, PLEXA_FX_VOLUME, volume);
}

void System::Gfx_SetTransform(float x, float y, float dx, float dy, float rotation, float hscale,
                              float vscale) {
  plexa_call::Gfx_SetTransform_e(handle, x, y, dx, dy, rotation, hscale, vscale);
}
// Sets only the global flag that Gfx_EndScene checks; no engine call is made, and since the flag
// is shared, it holds for every System object.
void System::SetLogoVisible(int32_t on) { logo_visible = on; }
