// The characters of the program's texts: every non-ASCII character inside the ordinary narrow
// string literals of a C++ source file (comments, character literals and u8/u/U/L literals do
// not count; raw strings do).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextChar {
  uint32_t codepoint;
  std::string place;  // file:line
};

// Throws std::runtime_error for a file that cannot be read or holds malformed UTF-8.
std::vector<TextChar> ReadTextChars(const std::string& path);
