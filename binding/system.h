// The started engine: scenes, textures, input, timer, random numbers, sound
// effects and channels, resource packs, render targets and engine states.
#pragma once

#include <cstdint>
#include <memory>

#include "binding/engine_settings.h"
#include "binding/records.h"
#include "binding/spr.h"
#include "platform/text.h"

// Holds the engine interface handle; almost every operation is one engine call
// with that handle first. It owns nothing but the handle: destroying it neither
// shuts down nor releases the engine, and a clone names the same engine.
// Texts go to the engine as GBK, an empty text as a null pointer; text results
// are copies, empty when the engine gives none.
class System {
 public:
  System() = default;
  System(const System&) = default;
  System& operator=(const System&) = default;

  // --- object, engine and process --------------------------------------------
  virtual ~System();  // Destroy
  virtual std::unique_ptr<System> Clone() const;
  virtual void SetHandle(EngineHandle value);
  // Working set of the engine window's process in KiB; 0 when any step fails.
  virtual int32_t GetProcessMemoryKb();
  virtual int32_t Start();
  // Sends the settings as engine states, initiates the engine and loads the
  // logo. Writes the default title and the 800 x 600 default size back into
  // settings. Without a frame routine it shows a warning and ends the program.
  virtual EngineHandle StartFromSettings(EngineSettings& settings, bool windowed,
                                         int32_t initiate_a = 0, int32_t initiate_b = 1);
  virtual uint32_t GetWindow();
  virtual uint32_t GetParentWindow();
  // Shuts down and releases the engine; handle keeps its value.
  virtual void Shutdown();
  virtual platform::Text GetErrorMessage();

  // --- scene and drawing, textures (in slot order) -------------------------------
  virtual void Gfx_Clear(ArgbColor color = 0);
  virtual int32_t Gfx_BeginScene(const RenderTarget& target = RenderTarget{});
  // Draws the logo overlay first while logo_visible is not 0.
  virtual void Gfx_EndScene();
  virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color = 0,
                              float z = 0);
  virtual TextureHandle Texture_Load(const platform::Text& file, uint32_t option = 0);
  virtual TextureHandle Texture_Load_c(const Bytes& data, uint32_t option = 0);
  virtual EffectHandle Effect_Load_c(const Bytes& data);
  virtual EffectHandle Effect_Load(const platform::Text& file);
  virtual TextureHandle Texture_Load_cByPointer(const void* data, int32_t size,
                                                uint32_t option = 0);
  // The record keeps its handle.
  virtual void Texture_Free(const Texture& texture);
  virtual void Texture_FreeByHandle(TextureHandle texture);
  virtual TextureHandle Texture_Create(int32_t width, int32_t height);
  virtual int32_t Texture_GetWidth(const Texture& texture);
  virtual int32_t Texture_GetWidthByHandle(TextureHandle texture);
  virtual ArgbColor Texture_Get_ColorD(TextureHandle texture, int32_t x, int32_t y);
  virtual int32_t Texture_GetHeight(const Texture& texture);
  virtual int32_t Texture_GetHeightByHandle(TextureHandle texture);

  // --- input, timer, random numbers ------------------------------------------
  virtual void Input_SetMousePos(float x, float y);
  virtual int32_t Input_GetMouseWheel();
  virtual int32_t Timer_GetFPS();
  virtual float Timer_GetDelta();
  virtual float Timer_GetTime();
  // The mouse position in surface pixels, written into point.
  virtual void Input_GetMousePos(PointF& point);
  // Non-zero while the key is held; the one call without the engine handle.
  virtual int32_t Input_GetKeyState(int32_t key);
  virtual int32_t Input_KeyDown(int32_t key);
  virtual int32_t Input_KeyUp(int32_t key);
  virtual int32_t Input_GetKey();
  virtual int32_t Random_Int(int32_t min, int32_t max);
  virtual float Random_Float(float min, float max);
  virtual void Log(const platform::Text& message);
  virtual void Random_Seed();

  // --- sound effects and channels --------------------------------------------
  // Both write sound.channel and return it.
  virtual ChannelHandle Effect_Play(EffectChannel& sound);
  virtual ChannelHandle Effect_PlayEx(EffectChannel& sound, int32_t volume = 0, int32_t pan = 0,
                                      float pitch = 0, int32_t loop = 0);
  virtual MusicHandle Music_Load(const platform::Text& file);
  // The record keeps both handles.
  virtual void Effect_Free(const EffectChannel& sound);
  virtual void Channel_Pause(const EffectChannel& sound);
  virtual void Channel_Resume(const EffectChannel& sound);
  virtual float Channel_GetLength(const EffectChannel& sound);
  virtual float Channel_GetPos(const EffectChannel& sound);
  virtual void Channel_SetPos(const EffectChannel& sound, float position);
  virtual void Channel_Stop(const EffectChannel& sound);
  virtual void Channel_SetVolume(const EffectChannel& sound, int32_t volume);
  virtual void Channel_PauseAll();
  virtual void Channel_ResumeAll();
  virtual void Channel_StopAll();
  // Non-zero while the channel plays.
  virtual int32_t Channel_IsPlaying(const EffectChannel& sound);
  virtual EngineHandle GetHandle() const;

  // --- resource packs, snapshot, switches ------------------------------------
  virtual int32_t Resource_AttachPack(const platform::Text& file,
                                      const platform::Text& password = {});
  virtual void Resource_RemoveAllPacks();
  // size (may be null) receives the byte count; passed to the engine as it is.
  virtual void* Resource_Load(const platform::Text& name, uint32_t* size = nullptr);
  virtual platform::Text Resource_Load_txt(const platform::Text& name);
  virtual EffectHandle Resource_Load_Effect(const platform::Text& name);
  virtual void Snapshot(const platform::Text& file = {});
  virtual void SetDebugCheck(bool on);
  virtual int32_t GetWidth();
  virtual int32_t GetHeight();
  virtual bool Input_IsMouseOver();
  virtual platform::Text Input_GetKeyName(int32_t key);
  virtual void* Texture_Lock(const Texture& texture);
  virtual void Draw_Circle(float x, float y, float radius, uint32_t color, int32_t filled);
  virtual TargetHandle Target_Create(int32_t width, int32_t height, int32_t zbuffer);
  virtual TextureHandle Target_GetTexture(const RenderTarget& target);

  // --- engine state setters ---------------------------------------------------
  virtual void SetWindowed(bool on);
  virtual void SetFps(int32_t fps);
  virtual void SetTitle(const platform::Text& title);
  virtual void SetIcon(const platform::Text& icon);
  virtual void SetFxVolume(int32_t volume);

  // --- blocks, transform, outlines, logo --------------------------------------
  // The record is handed to the engine as one block and copied back from it.
  virtual void Gfx_RenderQuad(Quad& quad, uint32_t value);
  virtual void Gfx_RenderTriple(Triple& triple, uint32_t value);
  virtual void Gfx_SetTransform(float x, float y, float dx, float dy, float rotation, float hscale,
                                float vscale);
  // A new texture of the same size whose texels are color where a non-zero texel
  // of texture touches a 0 texel; returns a sprite over it.
  virtual std::unique_ptr<Spr> MakeOutlineSprite(TextureHandle texture, ArgbColor color);
  // 1 when one of the eight neighbours of (x, y) has exactly color, else 0.
  virtual int32_t HasNeighborColor(TextureHandle texture, int32_t x, int32_t y, ArgbColor color);
  virtual void SetLogoVisible(int32_t on);

  EngineHandle handle = 0;
};
