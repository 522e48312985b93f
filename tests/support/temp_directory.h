// A directory of a test's own under $TMPDIR (or /tmp), removed with all it holds along with the
// object.
#pragma once

#include <string>

class TempDirectory {
 public:
  explicit TempDirectory(const std::string& prefix = "korvana");  // the name's first part
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
