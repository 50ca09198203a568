// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <string>

namespace test_support {

class TempFolder {
 public:
  // Made under $TMPDIR (or /tmp); the name starts with prefix.
  explicit TempFolder(const std::string& prefix = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's absolute path, without a trailing slash.
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes bytes to file(name), making the file; true on success.
  bool write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

}  // namespace test_support
