// The program's standard output while curses has the terminal: held back in a temporary file, so
// that it neither tears the screen nor gets lost, and written out when the terminal is handed
// back (at a DOS shell and at the end, where the program's last words belong).
#pragma once

#include <cstdio>

class HeldOutput {
 public:
  HeldOutput() = default;
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;
  ~HeldOutput() { Release(); }

  // Standard output goes to the temporary file from now on; where no temporary file can be had,
  // it stays on the terminal.
  void Hold();
  // Writes what was held to the real standard output, which is standard output again.
  void Release();

 private:
  int terminal_ = -1;  // the real standard output while held
  std::FILE* held_ = nullptr;
};
