#pragma once
// Root of the hash tree: a streaming digest with a running flag.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class HashError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Hash {
 public:
  // Each hash class's destructor wipes a digest still under way.
  virtual ~Hash() = default;
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;

  virtual int32_t get_algorithm_id() const = 0;
  virtual std::string get_algorithm_name() const = 0;
  virtual int32_t get_digest_bits() const = 0;
  virtual bool self_test() = 0;
  virtual void start() = 0;
  // Writes get_digest_bits() / 8 bytes, then wipes.
  virtual void finish(uint8_t* digest) = 0;
  virtual void wipe() = 0;
  virtual void update(const uint8_t* bytes, std::size_t count) = 0;

  void update_text(std::string_view text) { hash_update_text(text); }
  // Feeds exactly the text's bytes: no terminator, no length.
  void hash_update_text(std::string_view text);

  bool initialized = false;

 protected:
  Hash() = default;
};

// What a cipher needs to know of a hash class without having an object of it:
// the digest size and a way to make one.
struct HashClass {
  int32_t HashSize;
  std::unique_ptr<Hash> (*create)();
};

template <class H>
constexpr HashClass hash_class_of() {
  return {H::HashSize, []() -> std::unique_ptr<Hash> { return std::make_unique<H>(); }};
}
