// Plain records the binding's operations take and fill in place.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "plexa/plexa.h"

// Alpha in bits 24-31, then red, green, blue (see make_argb in colors.h).
using ArgbColor = uint32_t;

// A length-counted byte set.
using Bytes = std::vector<uint8_t>;

struct PointF {
  float x = 0;
  float y = 0;
};

// Freeing the texture leaves `handle` as it was.
struct Texture {
  TextureHandle handle = 0;
};

// A loaded sound effect and the channel it was last started on.
struct EffectChannel {
  EffectHandle effect = 0;
  ChannelHandle channel = 0;
};

// handle 0 stands for the screen.
struct RenderTarget {
  TargetHandle handle = 0;
};

// Six 32-bit words handed to the engine as they are; their meaning is the engine's.
struct Vertex {
  float x = 0;
  float y = 0;
  float z = 0;
  ArgbColor color = 0;
  float tx = 0;
  float ty = 0;
};

struct Quad {
  std::array<Vertex, 4> vertices{};
  Texture texture;
  int32_t blend = 0;
};

struct Triple {
  std::array<Vertex, 3> vertices{};
  Texture texture;
  int32_t blend = 0;
};

// The address of the first byte, or null when the byte set holds no storage.
inline const void* get_bytes_address(const Bytes& data) {
  return data.empty() ? nullptr : data.data();
}
