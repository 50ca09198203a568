// A sound that is decoded as it plays: the file (an open descriptor, so a
// file renamed, replaced or deleted meanwhile goes on playing from what was
// opened) or the encoded bytes, and what its header and first frames told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plexa {

class SoundSource {
 public:
  ~SoundSource();
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  // Null when the bytes or the file are of a kind not decoded as it plays
  // (MIDI, tracker modules: those are decoded whole). Otherwise `refused`
  // says whether they failed the checks or do not decode; the source is then null.
  // from_bytes takes the bytes only when it makes a source; from_file takes
  // the descriptor when it makes one or refuses.
  static std::shared_ptr<const SoundSource> from_bytes(std::vector<uint8_t>& bytes, int device_rate,
                                                       bool& refused);
  static std::shared_ptr<const SoundSource> from_file(int fd, int device_rate, bool& refused);

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  int64_t source_frames() const { return source_frames_; }
  // In device frames: what Channel_GetLength and the positions count.
  int64_t length() const { return length_; }
  int device_rate() const { return device_rate_; }
  // libsndfile's Vorbis seek is exact only on a decoder that has read nothing.
  bool seeks_fresh() const { return seeks_fresh_; }

  // Reads at `offset`; fewer bytes past the end (or where a file was cut).
  int64_t read_at(void* out, int64_t count, int64_t offset) const;
  int64_t size() const { return size_; }

 private:
  SoundSource() = default;
  static std::shared_ptr<const SoundSource> probe(std::shared_ptr<SoundSource> source,
                                                  const uint8_t* data, int device_rate,
                                                  bool& refused);

  int fd_ = -1;
  std::vector<uint8_t> bytes_;
  int64_t size_ = 0;
  int rate_ = 0, channels_ = 0, device_rate_ = 0;
  int64_t source_frames_ = 0, length_ = 0;
  bool seeks_fresh_ = false;
};

// Where a named sound is: a pack entry's bytes, or an open regular file
// (resources.cpp). False when there is neither.
bool open_sound_resource(const char* gbk_name, std::vector<uint8_t>& bytes, int& fd);

}  // namespace plexa
