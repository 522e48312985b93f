/*
 * Diverts a descriptor into a temporary file and later replays the file to the real output. Hold
 * keeps a duplicate of the real descriptor in real_; Release and ReleaseInSignal hand it to
 * PutBack, and -1 there means nothing is left to put back.
 */
#include "host/terminal_front_end_output.h"

#include <unistd.h>

#include <cerrno>

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<size_t>(written);
  }
}

namespace {

// Puts real back in fd's place and copies there what the held file got.
void PutBack(int fd, int real, int held) {
  dup2(real, fd);
  close(real);
  // The duplicated descriptor shares its offset with the file, so it stands behind the last write.
  if (lseek(held, 0, SEEK_SET) != 0) return;
  char buffer[4096];
  ssize_t got;
  while ((got = read(held, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) WriteAll(fd, buffer, static_cast<size_t>(got));
  }
}

}  // namespace

std::FILE* HeldOutput::Stream() const {
  return fd_ == STDERR_FILENO ? stderr : fd_ == STDOUT_FILENO ? stdout : nullptr;
}

void HeldOutput::Hold() {
  if (held_ != nullptr) return;
  // Text buffered earlier belongs to the real output, not to the file.
  if (Stream() != nullptr) std::fflush(Stream());
  held_ = std::tmpfile();
  if (held_ == nullptr) return;
  int real = dup(fd_);
  if (real < 0 || dup2(fileno(held_), fd_) < 0) {
    if (real >= 0) close(real);
    std::fclose(held_);
    held_ = nullptr;
    return;
  }
  // Set before real_, because ReleaseInSignal uses heldFd_ as soon as real_ is not -1.
  heldFd_ = fileno(held_);
  real_ = real;
}

void HeldOutput::Release() {
  if (held_ == nullptr) return;
  if (Stream() != nullptr) std::fflush(Stream());
  int real = real_;
  real_ = -1;
  if (real >= 0) PutBack(fd_, real, heldFd_);
  heldFd_ = -1;
  std::fclose(held_);
  held_ = nullptr;
}

void HeldOutput::ReleaseInSignal() {
  int real = real_;
  real_ = -1;
  if (real >= 0) PutBack(fd_, real, heldFd_);
}
