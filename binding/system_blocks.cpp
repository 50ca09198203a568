// Quads and triples travel to the engine as one block of 32-bit words and come back.
#include <array>
#include <bit>
#include <cstdint>

#include "binding/exports.h"
#include "binding/system.h"

namespace {

constexpr size_t kWordsPerVertex = 6;

// The record's fields in block order: every vertex (x, y, z, color, tx, ty),
// the texture handle, the blend.
template <size_t N>
struct Block {
  std::array<uint32_t, N * kWordsPerVertex + 2> words{};

  template <class Shape>
  void fill_from(const Shape& shape) {
    uint32_t* word = words.data();
    for (const Vertex& v : shape.vertices) {
      for (float f : {v.x, v.y, v.z}) *word++ = std::bit_cast<uint32_t>(f);
      *word++ = v.color;
      for (float f : {v.tx, v.ty}) *word++ = std::bit_cast<uint32_t>(f);
    }
    *word++ = shape.texture.handle;
    *word = std::bit_cast<uint32_t>(shape.blend);
  }

  template <class Shape>
  void copy_to(Shape& shape) const {
    const uint32_t* word = words.data();
    for (Vertex& v : shape.vertices) {
      for (float* f : {&v.x, &v.y, &v.z}) *f = std::bit_cast<float>(*word++);
      v.color = *word++;
      for (float* f : {&v.tx, &v.ty}) *f = std::bit_cast<float>(*word++);
    }
    shape.texture.handle = *word++;
    shape.blend = std::bit_cast<int32_t>(*word);
  }
};

static_assert(sizeof(Block<4>) == 104 && sizeof(Block<3>) == 80);

}  // namespace

void System::Gfx_RenderQuad(Quad& quad, uint32_t value) {
  Block<4> block;
  block.fill_from(quad);
  plexa_call::Gfx_RenderQuad_e(handle, block.words.data(), value);
  block.copy_to(quad);
}

void System::Gfx_RenderTriple(Triple& triple, uint32_t value) {
  Block<3> block;
  block.fill_from(triple);
  plexa_call::Gfx_RenderTriple_e(handle, block.words.data(), value);
  block.copy_to(triple);
}
