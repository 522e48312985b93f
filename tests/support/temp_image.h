// A disk image file of its own in a fresh temporary directory, removed with the object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_directory.h"

struct ImageBytes {
  uint64_t bytes;
};

class TempImage {
 public:
  explicit TempImage(uint64_t sectors);  // sparse: reads as zeros
  TempImage(uint64_t sectors, uint8_t fill);
  explicit TempImage(ImageBytes size);  // a size that need not be whole sectors
  TempImage(const TempImage&) = delete;
  TempImage& operator=(const TempImage&) = delete;

  const std::string& path() const { return path_; }

  std::vector<uint8_t> Read(uint64_t lba, uint32_t sectors) const;
  void Write(uint64_t lba, const std::vector<uint8_t>& bytes) const;

 private:
  TempDirectory directory_{"korvana-image"};  // the image and what tests put beside it
  std::string path_;
};
