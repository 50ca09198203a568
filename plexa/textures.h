// Textures: ARGB pixels the engine owns, uploaded to a renderer when drawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plexa {

struct Texture {
  SDL_Surface* pixels = nullptr;  // ARGB8888
  uint32_t version = 1;           // bumped whenever the texels may have changed
  // One copy per renderer and way of drawing: SDL rebuilds a surface's blit
  // mapping (and allocates) whenever the way it is drawn changes, so each
  // way keeps its own copy.
  struct Upload {
    SDL_Renderer* renderer = nullptr;
    uint32_t way = 0;
    SDL_Texture* texture = nullptr;
    uint32_t version = 0;
  };
  std::vector<Upload> uploads;
  // Texels with a colour added (blend bit 0), made for the last colour asked.
  SDL_Surface* color_added = nullptr;
  uint32_t color_added_for = 0;
  uint32_t color_added_version = 0;
  std::vector<Upload> color_added_uploads;

  Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();
  int width() const { return pixels ? pixels->w : 0; }
  int height() const { return pixels ? pixels->h : 0; }
};

Texture* find_texture(uint32_t handle);
uint32_t add_texture(SDL_Surface* argb_pixels);  // takes the surface
void free_texture(uint32_t handle);

// The texture as `renderer` draws it in the given way (any number that stands
// for one combination of scaling, blending and colour), uploaded when the
// texels changed.
SDL_Texture* texture_for(Texture& texture, SDL_Renderer* renderer, uint32_t way);
SDL_Texture* color_added_texture_for(Texture& texture, uint32_t color, SDL_Renderer* renderer,
                                     uint32_t way);
// Drops every upload made for `renderer` (before the renderer goes away).
void forget_renderer(SDL_Renderer* renderer);

// Decodes an image; null when the bytes are not a whole image.
SDL_Surface* decode_image(const void* data, size_t size);

// Reads a file's bytes, looking in the attached resource packs first.
bool read_resource(const char* gbk_name, std::vector<uint8_t>& out);

}  // namespace plexa
