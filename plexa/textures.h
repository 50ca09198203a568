// Textures: ARGB pixels the engine owns, uploaded to a renderer when drawn.
#pragma once

#include <SDL.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plexa {

// The pixels of one or more textures: loads of one unchanged file share them,
// and so do their uploads, so drawing a picture many times costs one copy.
struct Texels {
  SDL_Surface* pixels = nullptr;  // ARGB8888
  // What owns the pixels when `pixels` only views them (a decoder's surface
  // turned ARGB in place, or a buffer filled a strip at a time).
  std::shared_ptr<void> storage;
  uint32_t version = 1;    // bumped whenever the texels may have changed
  bool as_decoded = true;  // nothing has written to them since they were decoded
  // One copy per renderer and way of drawing: SDL rebuilds a surface's blit
  // mapping (and allocates) whenever the way it is drawn changes, so each
  // way keeps its own copy.
  struct Upload {
    SDL_Renderer* renderer = nullptr;
    uint32_t way = 0;
    SDL_Texture* texture = nullptr;
    uint32_t version = 0;
    SDL_Rect part{};  // the texels it holds, for an upload of a part
  };
  std::vector<Upload> uploads;
  // Parts of a picture far larger than any target, as a draw shows them.
  std::vector<Upload> part_uploads;
  // Texels with a colour added (blend bit 0), made for the last colour asked.
  SDL_Surface* color_added = nullptr;
  uint32_t color_added_for = 0;
  uint32_t color_added_version = 0;
  std::vector<Upload> color_added_uploads;

  Texels() = default;
  Texels(const Texels&) = delete;
  Texels& operator=(const Texels&) = delete;
  ~Texels();
};

struct Texture {
  std::shared_ptr<Texels> texels;

  int width() const { return texels && texels->pixels ? texels->pixels->w : 0; }
  int height() const { return texels && texels->pixels ? texels->pixels->h : 0; }
  uint32_t version() const { return texels ? texels->version : 0; }
  // For reading only: other textures may share them.
  const SDL_Surface* pixels() const { return texels ? texels->pixels : nullptr; }
  // For writing: the texture's own copy first when others share them, and a
  // new version for the uploads. Null for a texture without pixels.
  SDL_Surface* pixels_to_write();
  // After writing to the pixels again: the uploads are stale.
  void changed() { ++texels->version; }
};

Texture* find_texture(uint32_t handle);
uint32_t add_texture(SDL_Surface* argb_pixels);  // takes the surface
uint32_t add_texture(std::shared_ptr<Texels> texels);
void free_texture(uint32_t handle);

// The texture as `renderer` draws it in the given way (any number that stands
// for one combination of scaling, blending and colour), uploaded when the
// texels changed.
SDL_Texture* texture_for(Texture& texture, SDL_Renderer* renderer, uint32_t way);
SDL_Texture* color_added_texture_for(Texture& texture, uint32_t color, SDL_Renderer* renderer,
                                     uint32_t way);
// Pictures with at least this many texels are uploaded a part at a time,
// the part an unscaled draw shows: a whole one would be a second full copy.
constexpr int64_t kPartUploadTexels = int64_t(4096) * 4096;
// The texels of `part` (within the texture) as `renderer` draws them in the
// given way: an SDL texture of the part's size, uploaded when the part or
// the texels changed.
SDL_Texture* texture_part_for(Texture& texture, SDL_Renderer* renderer, uint32_t way,
                              const SDL_Rect& part);
// Drops every upload made for `renderer` (before the renderer goes away).
void forget_renderer(SDL_Renderer* renderer);

// Decodes an image into ARGB texels; null when the bytes are not a whole
// image. Takes at most one full-size copy of the pixels beyond the bytes.
std::shared_ptr<Texels> decode_image(const void* data, size_t size);

// One version of a file on disk: a rewritten file differs in one of these.
struct FileVersion {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};  // a rewrite that restores the modification time still changes this
  bool operator<(const FileVersion& other) const;
};

// Reads a file's bytes, looking in the attached resource packs first. When
// they come from a file on disk, `from_file` (if given) tells which version.
bool read_resource(const char* gbk_name, std::vector<uint8_t>& out,
                   FileVersion* from_file = nullptr);
// The version of the disk file read_resource would read; none when a pack
// holds the name or no regular file has it.
std::optional<FileVersion> resource_file_version(const char* gbk_name);

}  // namespace plexa
