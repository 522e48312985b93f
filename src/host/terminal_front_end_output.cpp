#include "host/terminal_front_end_output.h"

#include <unistd.h>

#include <cerrno>

namespace {

// All of a buffer, across short writes and interruptions; a write error drops the rest.
void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<size_t>(written);
  }
}

}  // namespace

void HeldOutput::Hold() {
  if (held_ != nullptr) return;
  std::fflush(stdout);
  held_ = std::tmpfile();
  if (held_ == nullptr) return;
  terminal_ = dup(STDOUT_FILENO);
  if (terminal_ < 0 || dup2(fileno(held_), STDOUT_FILENO) < 0) {
    if (terminal_ >= 0) close(terminal_);
    terminal_ = -1;
    std::fclose(held_);
    held_ = nullptr;
  }
}

void HeldOutput::Release() {
  if (held_ == nullptr) return;
  std::fflush(stdout);
  dup2(terminal_, STDOUT_FILENO);
  close(terminal_);
  terminal_ = -1;
  int fd = fileno(held_);
  if (lseek(fd, 0, SEEK_SET) == 0) {
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
      if (got > 0) WriteAll(STDOUT_FILENO, buffer, static_cast<size_t>(got));
    }
  }
  std::fclose(held_);
  held_ = nullptr;
}
