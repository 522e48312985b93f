// GNU Unifont's .hex format: one glyph per line, "CODE:BITMAP" in hexadecimal, 16 pixel rows of
// 8 or 16 pixels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class Unifont {
 public:
  explicit Unifont(const std::string& path);  // throws std::runtime_error

  // 16 pixel rows of 16 pixels, left byte then right byte, bit 7 leftmost. An 8-pixel glyph is
  // centred.
  std::optional<std::array<uint8_t, 32>> Wide(uint32_t codepoint) const;
  // 16 pixel rows of an 8-pixel glyph; none for a glyph of another width.
  std::optional<std::array<uint8_t, 16>> Narrow(uint32_t codepoint) const;

 private:
  std::unordered_map<uint32_t, std::vector<uint8_t>> glyphs_;
};
