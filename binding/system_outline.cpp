// Outline sprites: texels that are set and touch an empty (0) texel.
#include "binding/system.h"

int32_t System::HasNeighborColor(TextureHandle texture, int32_t x, int32_t y, ArgbColor color) {
  static constexpr int32_t kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  for (const auto& offset : kNeighbours) {
    int32_t nx = x + offset[0];
    int32_t ny = y + offset[1];
    // Only the left and top edges are skipped; past the right or bottom edge
    // the engine answers for the texel.
    if (nx < 0 || ny < 0) continue;
    if (Texture_Get_ColorD(texture, nx, ny) == color) return 1;
  }
  return 0;
}

std::unique_ptr<Spr> System::MakeOutlineSprite(TextureHandle texture, ArgbColor color) {
  int32_t width = Texture_GetWidthByHandle(texture);
  int32_t height = Texture_GetHeightByHandle(texture);
  TextureHandle outline = Texture_Create(width, height);
  Spr sprite;
  sprite.CreateByHandle(outline, 0, 0, static_cast<float>(width), static_cast<float>(height));
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) {
      if (Texture_Get_ColorD(texture, x, y) != 0 && HasNeighborColor(texture, x, y, 0) == 1)
        sprite.Set_ColorD(x, y, color);
    }
  }
  // The engine sprite and the outline texture live on through the copy.
  return sprite.Clone();
}
