// Texture loading, texels and uploads.
#include "textures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine.h"
#include "handle_table.h"
#include "media_limits.h"
#include "whole_file.h"

namespace plexa {

namespace {

using TextureTable = HandleTable<Texture, HandleKind::Texture>;

// Constant-initialised at namespace scope: no guard on the hot paths.
TextureTable g_table;
TextureTable& table() { return g_table; }

Texture* texture_of(EngineHandle e, TextureHandle t) {
  return engine_for(e) ? find_texture(t) : nullptr;
}

void destroy_uploads(std::vector<Texture::Upload>& uploads) {
  for (auto& upload : uploads)
    if (upload.texture) SDL_DestroyTexture(upload.texture);
  uploads.clear();
}

constexpr size_t kMaxCopies = 6;

SDL_Texture* upload(std::vector<Texture::Upload>& uploads, SDL_Surface* pixels,
                    uint32_t version, SDL_Renderer* renderer, uint32_t way) {
  Texture::Upload* found = nullptr;
  Texture::Upload* any = nullptr;
  size_t copies = 0;
  for (auto& u : uploads) {
    if (u.renderer != renderer) continue;
    ++copies;
    any = &u;
    if (u.way == way) found = &u;
  }
  // Past a few ways of drawing one texture, share a copy.
  if (!found && copies >= kMaxCopies) found = any;
  if (!found) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
    if (!texture) return nullptr;
    uploads.push_back({renderer, way, texture, 0});
    found = &uploads.back();
  }
  if (found->version != version) {
    SDL_UpdateTexture(found->texture, nullptr, pixels->pixels, pixels->pitch);
    found->version = version;
  }
  return found->texture;
}

}  // namespace

Texture::~Texture() {
  destroy_uploads(uploads);
  destroy_uploads(color_added_uploads);
  if (pixels) SDL_FreeSurface(pixels);
  if (color_added) SDL_FreeSurface(color_added);
}

Texture* find_texture(uint32_t handle) { return table().get(handle); }

uint32_t add_texture(SDL_Surface* argb_pixels) {
  if (!argb_pixels) return 0;
  auto texture = std::make_unique<Texture>();
  texture->pixels = argb_pixels;
  return table().add(std::move(texture));
}

void free_texture(uint32_t handle) { table().remove(handle); }

void textures_close() { table().clear(); }

SDL_Texture* texture_for(Texture& texture, SDL_Renderer* renderer, uint32_t way) {
  if (!texture.pixels || texture.pixels->w == 0 || texture.pixels->h == 0) return nullptr;
  return upload(texture.uploads, texture.pixels, texture.version, renderer, way);
}

SDL_Texture* color_added_texture_for(Texture& texture, uint32_t color, SDL_Renderer* renderer,
                                     uint32_t way) {
  if (!texture.pixels || texture.pixels->w == 0 || texture.pixels->h == 0) return nullptr;
  if (!texture.color_added || texture.color_added_for != color ||
      texture.color_added_version != texture.version) {
    if (!texture.color_added)
      texture.color_added = SDL_CreateRGBSurfaceWithFormat(0, texture.pixels->w, texture.pixels->h,
                                                           32, SDL_PIXELFORMAT_ARGB8888);
    if (!texture.color_added) return nullptr;
    const int add[3] = {int(color >> 16 & 0xFF), int(color >> 8 & 0xFF), int(color & 0xFF)};
    for (int y = 0; y < texture.pixels->h; ++y) {
      auto* in = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(texture.pixels->pixels) +
                                                   y * texture.pixels->pitch);
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texture.color_added->pixels) +
                                              y * texture.color_added->pitch);
      for (int x = 0; x < texture.pixels->w; ++x) {
        uint32_t p = in[x];
        int r = std::min(255, int(p >> 16 & 0xFF) + add[0]);
        int g = std::min(255, int(p >> 8 & 0xFF) + add[1]);
        int b = std::min(255, int(p & 0xFF) + add[2]);
        out[x] = (p & 0xFF000000u) | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
      }
    }
    texture.color_added_for = color;
    texture.color_added_version = texture.version;
    // Uploads compare versions: give the new texels a fresh one.
    for (auto& u : texture.color_added_uploads) u.version = 0;
  }
  return upload(texture.color_added_uploads, texture.color_added, 1, renderer, way);
}

void forget_renderer(SDL_Renderer* renderer) {
  table().for_each([renderer](Texture& texture) {
    for (auto* list : {&texture.uploads, &texture.color_added_uploads})
      for (size_t i = 0; i < list->size();) {
        if ((*list)[i].renderer == renderer) {
          SDL_DestroyTexture((*list)[i].texture);
          list->erase(list->begin() + i);
        } else {
          ++i;
        }
      }
  });
}

SDL_Surface* decode_image(const void* data, size_t size) {
  if (!data || size == 0 || size > 0x7FFFFFFF) return nullptr;
  auto* bytes = static_cast<const uint8_t*>(data);
  if (!image_may_be_whole(bytes, size)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return nullptr;
  // Decoded as the kind whose header was checked, never as another.
  const char* kind = image_kind(rw, bytes, size);
  SDL_Surface* loaded = kind ? IMG_LoadTyped_RW(rw, 0, kind) : nullptr;
  // TGA has no magic number: ask for it by name when nothing else matches.
  if (!loaded && tga_is_whole(bytes, size) && tga_size_allowed(bytes, size)) {
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    loaded = IMG_LoadTyped_RW(rw, 0, "TGA");
  }
  SDL_RWclose(rw);
  if (!loaded) return nullptr;
  if (loaded->w > kMaxImageSide || loaded->h > kMaxImageSide) {
    SDL_FreeSurface(loaded);
    return nullptr;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return argb;
}

}  // namespace plexa

using namespace plexa;

extern "C" {

TextureHandle Texture_Load_e(EngineHandle e, const char* file, uint32_t) {
  if (!engine_for(e) || !file || !*file) return 0;
  std::vector<uint8_t> bytes;
  if (!read_resource(file, bytes)) return 0;
  return add_texture(decode_image(bytes.data(), bytes.size()));
}

TextureHandle Texture_Load_c_e(EngineHandle e, const void* data, int32_t size, uint32_t) {
  if (!engine_for(e) || size <= 0) return 0;
  return add_texture(decode_image(data, static_cast<size_t>(size)));
}

void Texture_Free_e(EngineHandle e, TextureHandle texture) {
  if (engine_for(e)) free_texture(texture);
}

TextureHandle Texture_Create_e(EngineHandle e, int32_t width, int32_t height) {
  if (!engine_for(e) || width <= 0 || height <= 0 || int64_t(width) * height > (1 << 28)) return 0;
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!pixels) return 0;
  SDL_memset(pixels->pixels, 0, size_t(pixels->pitch) * height);
  return add_texture(pixels);
}

int32_t Texture_GetWidth_e(EngineHandle e, TextureHandle texture) {
  Texture* t = texture_of(e, texture);
  return t ? t->width() : 0;
}

int32_t Texture_GetHeight_e(EngineHandle e, TextureHandle texture) {
  Texture* t = texture_of(e, texture);
  return t ? t->height() : 0;
}

uint32_t Texture_Get_ColorD(EngineHandle e, TextureHandle texture, int32_t x, int32_t y) {
  Texture* t = texture_of(e, texture);
  if (!t || x < 0 || y < 0 || x >= t->width() || y >= t->height()) return 0;
  return static_cast<const uint32_t*>(t->pixels->pixels)[y * (t->pixels->pitch / 4) + x];
}

void* System_Texture_Lock(EngineHandle e, TextureHandle texture) {
  Texture* t = texture_of(e, texture);
  if (!t || !t->pixels) return nullptr;
  ++t->version;  // the caller may write: upload again at the next draw
  return t->pixels->pixels;
}

}  // extern "C"
