// Objects named by 32-bit handles: the top byte tells the kind, the rest is a
// slot number + 1. Slots are never reused, so a stale handle finds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plexa {

enum class HandleKind : uint32_t {
  Engine = 1,
  Texture,
  Sprite,
  Coll,
  Font,
  Effect,
  Channel,
  Music,
  Target
};

template <typename T, HandleKind Kind>
class HandleTable {
 public:
  uint32_t add(std::unique_ptr<T> object) {
    slots_.push_back(std::move(object));
    return (static_cast<uint32_t>(Kind) << 24) | static_cast<uint32_t>(slots_.size());
  }

  T* get(uint32_t handle) const {
    if ((handle >> 24) != static_cast<uint32_t>(Kind)) return nullptr;
    const uint32_t slot = (handle & 0xFFFFFF) - 1;
    return slot < slots_.size() ? slots_[slot].get() : nullptr;
  }

  void remove(uint32_t handle) {
    if (get(handle)) slots_[(handle & 0xFFFFFF) - 1].reset();
  }

  // Frees every object; the slot count stays, so old handles stay invalid.
  void clear() {
    for (auto& slot : slots_) slot.reset();
  }

  template <typename F>
  void for_each(F&& f) {
    for (auto& slot : slots_)
      if (slot) f(*slot);
  }

 private:
  std::vector<std::unique_ptr<T>> slots_;
};

// The same handles for small plain objects kept side by side: a frame asks
// for thousands of boxes and sprites, and reading them from one run of memory
// is much cheaper than one allocation each. A pointer from get() lasts until
// the next add().
template <typename T, HandleKind Kind>
class ValueTable {
 public:
  uint32_t add(const T& object) {
    slots_.push_back({object, true});
    return (static_cast<uint32_t>(Kind) << 24) | static_cast<uint32_t>(slots_.size());
  }

  T* get(uint32_t handle) {
    if ((handle >> 24) != static_cast<uint32_t>(Kind)) return nullptr;
    const uint32_t slot = (handle & 0xFFFFFF) - 1;
    return slot < slots_.size() && slots_[slot].alive ? &slots_[slot].object : nullptr;
  }

  void remove(uint32_t handle) {
    if (get(handle)) slots_[(handle & 0xFFFFFF) - 1].alive = false;
  }

  // Ends every object; the slot count stays, so old handles stay invalid.
  void clear() {
    for (Slot& slot : slots_) slot.alive = false;
  }

 private:
  struct Slot {
    T object;
    bool alive;
  };
  std::vector<Slot> slots_;
};

}  // namespace plexa
