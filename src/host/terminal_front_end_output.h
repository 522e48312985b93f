// The program's standard output and standard error while curses has the terminal: held back in a
// temporary file each, so that they neither tear the screen nor get wiped with it, and written
// out when the terminal is handed back (at a DOS shell and at the end, where the program's last
// words belong).
#pragma once

#include <cstddef>
#include <cstdio>

// All of a buffer, across short writes and interruptions; a write error drops the rest. Only
// write(2), so a signal handler may call it.
void WriteAll(int fd, const char* data, size_t size);

class HeldOutput {
 public:
  explicit HeldOutput(int fd) : fd_(fd) {}
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;
  ~HeldOutput() { Release(); }

  // The descriptor goes to the temporary file from now on; where no temporary file can be had,
  // it stays where it was.
  void Hold();
  // Writes what was held to the real descriptor, which is in its place again.
  void Release();
  // Release for a signal handler that ends the process: system calls only, no stdio (what the
  // stream had not yet written out is lost).
  void ReleaseInSignal();

 private:
  std::FILE* Stream() const;

  const int fd_;
  volatile int real_ = -1;  // the real descriptor while held
  volatile int heldFd_ = -1;
  std::FILE* held_ = nullptr;
};
