/*
 * Creates a raw image file in the object's own temporary directory and accesses it by 512-byte
 * sector, beside the virtual drive. The sector constructors delegate to the byte-size one, which
 * makes the file; the filling one then goes through Write. Each access opens and closes its own
 * descriptor.
 */
#include "support/temp_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "platform/virtual/virtual_disk.h"

namespace {

constexpr uint64_t SECTOR = 512;

int OpenImage(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return fd;
}

void WriteAll(int fd, const uint8_t* data, size_t size, uint64_t offset) {
  // pwrite may take fewer bytes than asked, so the loop advances by what was written.
  while (size > 0) {
    ssize_t n = pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n <= 0) throw std::runtime_error("cannot write a temporary image");
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
}

}  // namespace

TempImage::TempImage(ImageBytes size) : path_(directory_.Path("image")) {
  int fd = OpenImage(path_, O_RDWR | O_CREAT | O_TRUNC);
  int result = ftruncate(fd, static_cast<off_t>(size.bytes));
  close(fd);
  // Checked only after close, so the throw does not leak the descriptor.
  if (result != 0) throw std::runtime_error("cannot size " + path_);
}

TempImage::TempImage(uint64_t sectors) : TempImage(ImageBytes{sectors * SECTOR}) {}

TempImage::TempImage(uint64_t sectors, uint8_t fill) : TempImage(sectors) {
  std::vector<uint8_t> chunk(128 * SECTOR, fill);
  for (uint64_t lba = 0; lba < sectors; lba += 128) {
    // The last chunk may be short: 300 sectors go out as 128, 128 and 44.
    uint64_t count = std::min<uint64_t>(128, sectors - lba);
    chunk.resize(count * SECTOR);
    Write(lba, chunk);
  }
}

// The test reads and writes the file as another program would: what an attached drive holds
// back is on the file first, and the drive reads the file afresh after.
std::vector<uint8_t> TempImage::Read(uint64_t lba, uint32_t sectors) const {
  vpc::ReleaseCaches();
  std::vector<uint8_t> bytes(sectors * SECTOR);
  int fd = OpenImage(path_, O_RDONLY);
  ssize_t n = pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(lba * SECTOR));
  close(fd);
  // A read across the end of the file returns only the bytes there, and a failed one returns none.
  bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return bytes;
}

void TempImage::Write(uint64_t lba, const std::vector<uint8_t>& bytes) const {
  vpc::ReleaseCaches();
  int fd = OpenImage(path_, O_RDWR);
  WriteAll(fd, bytes.data(), bytes.size(), lba * SECTOR);
  close(fd);
}
