// Texture loading, texels and uploads.
#include "textures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "argb_texels.h"
#include "engine.h"
#include "handle_table.h"
#include "media_limits.h"
#include "tga_pixels.h"
#include "tiff_pixels.h"
#include "whole_file.h"

namespace plexa {

namespace {

using TextureTable = HandleTable<Texture, HandleKind::Texture>;

// Constant-initialised at namespace scope: no guard on the hot paths.
TextureTable g_table;
TextureTable& table() { return g_table; }

// The texels decoded from each file version, while some texture uses them.
std::map<FileVersion, std::weak_ptr<Texels>>& decoded_files() {
  // The map holds weak pointers, so it never keeps texels alive. Entries that have expired are
  // swept only when a new file is stored.
  static std::map<FileVersion, std::weak_ptr<Texels>> files;
  return files;
}

Texture* texture_of(EngineHandle e, TextureHandle t) {
  return engine_for(e) ? find_texture(t) : nullptr;
}

void destroy_uploads(std::vector<Texels::Upload>& uploads) {
  for (auto& upload : uploads)
    if (upload.texture) SDL_DestroyTexture(upload.texture);
  uploads.clear();
}

constexpr size_t kMaxCopies = 6;

// Finds the upload for this renderer and way. Once a renderer already has kMaxCopies, an unmatched
// way shares the last copy found. The whole surface is copied again only when the upload's version
// differs from the texels' version.
SDL_Texture* upload(std::vector<Texels::Upload>& uploads, SDL_Surface* pixels, uint32_t version,
                    SDL_Renderer* renderer, uint32_t way) {
  Texels::Upload* found = nullptr;
  Texels::Upload* any = nullptr;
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
    // A new upload starts at version 0.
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

// This runs when the last Texture sharing these texels lets them go. It frees every GPU copy in
// the three upload lists and both surfaces.
Texels::~Texels() {
  destroy_uploads(uploads);
  destroy_uploads(part_uploads);
  destroy_uploads(color_added_uploads);
  if (pixels) SDL_FreeSurface(pixels);
  if (color_added) SDL_FreeSurface(color_added);
}

SDL_Surface* Texture::pixels_to_write() {
  if (!texels || !texels->pixels) return nullptr;
  // Copy-on-write: the duplicate keeps the version but none of the uploads, so each renderer makes
  // fresh ones at the next draw.
  if (texels.use_count() > 1) {
    SDL_Surface* copy = SDL_DuplicateSurface(texels->pixels);
    if (!copy) return nullptr;
    auto own = std::make_shared<Texels>();
    own->pixels = copy;
    own->version = texels->version;
    texels = std::move(own);
  }
  // Clearing this flag stops Texture_Load_e from handing these texels out again as the file's
  // decoded image, even when this texture is their only owner.
  texels->as_decoded = false;
  changed();
  return texels->pixels;
}

Texture* find_texture(uint32_t handle) { return table().get(handle); }

// Each call makes a new Texture and handle, even for texels that other textures already share.
uint32_t add_texture(std::shared_ptr<Texels> texels) {
  if (!texels || !texels->pixels) return 0;
  auto texture = std::make_unique<Texture>();
  texture->texels = std::move(texels);
  return table().add(std::move(texture));
}

uint32_t add_texture(SDL_Surface* argb_pixels) {
  if (!argb_pixels) return 0;
  auto texels = std::make_shared<Texels>();
  // The texels own the surface from here on and free it in their destructor.
  texels->pixels = argb_pixels;
  return add_texture(std::move(texels));
}

void free_texture(uint32_t handle) { table().remove(handle); }

void textures_close() {
  table().clear();
  decoded_files().clear();
}

SDL_Texture* texture_for(Texture& texture, SDL_Renderer* renderer, uint32_t way) {
  if (!texture.width() || !texture.height()) return nullptr;
  Texels& t = *texture.texels;
  return upload(t.uploads, t.pixels, t.version, renderer, way);
}

SDL_Texture* texture_part_for(Texture& texture, SDL_Renderer* renderer, uint32_t way,
                              const SDL_Rect& part) {
  // One part upload is kept per renderer and way; when several match, the last one wins. A change
  // of part size destroys the copy and makes a new one.
  if (!texture.width() || !texture.height() || part.w <= 0 || part.h <= 0) return nullptr;
  Texels& t = *texture.texels;
  Texels::Upload* found = nullptr;
  for (auto& u : t.part_uploads)
    if (u.renderer == renderer && u.way == way) found = &u;
  if (found && (found->part.w != part.w || found->part.h != part.h)) {
    SDL_DestroyTexture(found->texture);
    found->texture = nullptr;
  }
  if (!found) {
    t.part_uploads.push_back({renderer, way, nullptr, 0, {}});
    found = &t.part_uploads.back();
  }
  if (!found->texture) {
    found->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, part.w, part.h);
    if (!found->texture) return nullptr;
    found->version = 0;
  }
  // A newly added entry has an empty rectangle, which never equals a part with positive sides, so
  // it is always filled the first time.
  if (found->version != t.version || !SDL_RectEquals(&found->part, &part)) {
    // The copy starts at the part's first texel, four bytes per texel. It keeps the whole
    // surface's pitch, so each row is read from the right place.
    const auto* first = static_cast<const uint8_t*>(t.pixels->pixels) +
                        size_t(part.y) * t.pixels->pitch + size_t(part.x) * 4;
    SDL_UpdateTexture(found->texture, nullptr, first, t.pixels->pitch);
    found->version = t.version;
    found->part = part;
  }
  return found->texture;
}

SDL_Texture* color_added_texture_for(Texture& texture, uint32_t color, SDL_Renderer* renderer,
                                     uint32_t way) {
  if (!texture.width() || !texture.height()) return nullptr;
  Texels& t = *texture.texels;
  // The surface is rebuilt only when the added colour or the texels' version changes.
  if (!t.color_added || t.color_added_for != color || t.color_added_version != t.version) {
    if (!t.color_added)
      t.color_added =
          SDL_CreateRGBSurfaceWithFormat(0, t.pixels->w, t.pixels->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!t.color_added) return nullptr;
    const int add[3] = {int(color >> 16 & 0xFF), int(color >> 8 & 0xFF), int(color & 0xFF)};
    for (int y = 0; y < t.pixels->h; ++y) {
      auto* in = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(t.pixels->pixels) +
                                                   y * t.pixels->pitch);
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(t.color_added->pixels) +
                                              y * t.color_added->pitch);
      for (int x = 0; x < t.pixels->w; ++x) {
        uint32_t p = in[x];
        // Each channel is added with saturation and alpha is kept. For example, 0x80F01020 plus
        // 0x203040 gives 0x80FF4060.
        int r = std::min(255, int(p >> 16 & 0xFF) + add[0]);
        int g = std::min(255, int(p >> 8 & 0xFF) + add[1]);
        int b = std::min(255, int(p & 0xFF) + add[2]);
        out[x] = (p & 0xFF000000u) | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
      }
    }
    t.color_added_for = color;
    t.color_added_version = t.version;
    // Uploads compare versions: give the new texels a fresh one.
    for (auto& u : t.color_added_uploads) u.version = 0;
  }
  // A fixed version of 1 is used. Together with the reset to 0 above, this makes every upload copy
  // the surface once after each rebuild.
  return upload(t.color_added_uploads, t.color_added, 1, renderer, way);
}

void forget_renderer(SDL_Renderer* renderer) {
  // Destroys each GPU copy made for the renderer, in all three lists. Erasing by index keeps i on
  // the element that moved into its place.
  table().for_each([renderer](Texture& texture) {
    if (!texture.texels) return;
    for (auto* list : {&texture.texels->uploads, &texture.texels->part_uploads,
                       &texture.texels->color_added_uploads})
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

std::shared_ptr<Texels> decode_image(const void* data, size_t size) {
  // Sizes that do not fit the int taken by SDL_RWFromConstMem are refused.
  if (!data || size == 0 || size > 0x7FFFFFFF) return nullptr;
  auto* bytes = static_cast<const uint8_t*>(data);
  if (!image_may_be_whole(bytes, size)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return nullptr;
  // Decoded as the kind whose header was checked, never as another.
  const char* kind = image_kind(rw, bytes, size);
  if (kind && std::strcmp(kind, "TIF") == 0) {
    SDL_RWclose(rw);
    return decode_tiff(bytes, size);
  }
  SDL_Surface* loaded = kind ? IMG_LoadTyped_RW(rw, 0, kind) : nullptr;
  // TGA has no magic number: ask for it by name when nothing else matches.
  if (!loaded && tga_is_whole(bytes, size) && tga_size_allowed(bytes, size)) {
    if (tga_is_plain_true_colour(bytes, size)) {
      SDL_RWclose(rw);
      return decode_true_colour_tga(bytes, size);
    }
    // The failed typed load may have moved the stream, so it is rewound before the TGA attempt.
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    loaded = IMG_LoadTyped_RW(rw, 0, "TGA");
  }
  SDL_RWclose(rw);
  if (!loaded) return nullptr;
  // Images with a side larger than kMaxImageSide are refused only after they have been decoded.
  if (loaded->w > kMaxImageSide || loaded->h > kMaxImageSide) {
    SDL_FreeSurface(loaded);
    return nullptr;
  }
  return argb_texels(loaded);
}

}  // namespace plexa

using namespace plexa;

extern "C" {

// Loads of one unchanged file share its decoded texels; each gets its own handle.
TextureHandle Texture_Load_e(EngineHandle e, const char* file, uint32_t) {
  if (!engine_for(e) || !file || !*file) return 0;
  auto& files = decoded_files();
  // The cache is checked before the file is read. An expired entry, or texels that have since been
  // written to, are dropped from the map and the file is decoded again.
  if (const auto version = resource_file_version(file)) {
    const auto found = files.find(*version);
    if (found != files.end()) {
      std::shared_ptr<Texels> texels = found->second.lock();
      if (texels && texels->as_decoded) return add_texture(std::move(texels));
      files.erase(found);
    }
  }
  std::vector<uint8_t> bytes;
  FileVersion version;
  if (!read_resource(file, bytes, &version)) return 0;
  std::shared_ptr<Texels> texels = decode_image(bytes.data(), bytes.size());
  if (!texels) return 0;
  // The texels are cached only when the resource has a path; otherwise each load decodes again.
  if (!version.path.empty()) {
    std::erase_if(files, [](const auto& entry) { return entry.second.expired(); });
    files[version] = texels;
  }
  return add_texture(std::move(texels));
}

TextureHandle Texture_Load_c_e(EngineHandle e, const void* data, int32_t size, uint32_t) {
  // Sizes of zero or less give 0 before anything is decoded.
  if (!engine_for(e) || size <= 0) return 0;
  return add_texture(decode_image(data, static_cast<size_t>(size)));
}

void Texture_Free_e(EngineHandle e, TextureHandle texture) {
  if (engine_for(e)) free_texture(texture);
}

TextureHandle Texture_Create_e(EngineHandle e, int32_t width, int32_t height) {
  // The area is capped at 1 << 28 texels, which is 268435456.
  if (!engine_for(e) || width <= 0 || height <= 0 || int64_t(width) * height > (1 << 28)) return 0;
  SDL_Surface* pixels =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!pixels) return 0;
  // Every byte is cleared through pitch times height, so the texture starts with all channels,
  // alpha included, at zero.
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
  const SDL_Surface* pixels = t->pixels();
  // The pitch is in bytes, so dividing it by 4 gives the row stride in uint32 texels. The surface
  // is read in place, without copying.
  return static_cast<const uint32_t*>(pixels->pixels)[y * (pixels->pitch / 4) + x];
}

void* System_Texture_Lock(EngineHandle e, TextureHandle texture) {
  Texture* t = texture_of(e, texture);
  // The caller may write at any time from now on: its own copy, uploaded
  // again at the next draw.
  SDL_Surface* pixels = t ? t->pixels_to_write() : nullptr;
  return pixels ? pixels->pixels : nullptr;
}

}  // extern "C"
