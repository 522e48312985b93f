/*
 * Loads a font from text lines of a hexadecimal code point, a colon and a hexadecimal bitmap, and
 * hands out glyphs as 16 rows. The constructor stores only bitmaps of 16 bytes (8 pixels wide) or
 * 32 bytes (16 wide), and the two lookups rely on those sizes to tell the widths apart.
 */
#include "unifont.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Unifont::Unifont(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    size_t colon = line.find(':');
    std::string bitmap = colon == std::string::npos ? "" : line.substr(colon + 1);
    // A line without a colon fails here as well, because npos is greater than 6.
    bool valid = colon > 0 && colon <= 6 && (bitmap.size() == 32 || bitmap.size() == 64);
    uint32_t codepoint = 0;
    for (size_t i = 0; valid && i < colon; ++i) {
      int d = HexDigit(line[i]);
      // A bad digit clears valid, which stops the loops; the value spoilt by its -1 is never
      // stored, as the check below throws.
      valid = d >= 0;
      codepoint = codepoint << 4 | static_cast<uint32_t>(d);
    }
    std::vector<uint8_t> bytes;
    for (size_t i = 0; valid && i < bitmap.size(); i += 2) {
      int high = HexDigit(bitmap[i]);
      int low = HexDigit(bitmap[i + 1]);
      valid = high >= 0 && low >= 0;
      bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    if (!valid) throw std::runtime_error(path + ":" + std::to_string(number) + ": not a glyph");
    // A later line for the same code point replaces the earlier one.
    glyphs_[codepoint] = std::move(bytes);
  }
}

std::optional<std::array<uint8_t, 32>> Unifont::Wide(uint32_t codepoint) const {
  auto found = glyphs_.find(codepoint);
  if (found == glyphs_.end()) return std::nullopt;
  const std::vector<uint8_t>& bytes = found->second;
  std::array<uint8_t, 32> rows;
  for (size_t row = 0; row < 16; ++row) {
    if (bytes.size() == 32) {
      rows[row * 2] = bytes[row * 2];
      rows[row * 2 + 1] = bytes[row * 2 + 1];
    } else {
      // An 8-pixel row is centred in the 16-pixel cell with four blank pixels on each side: 81
      // becomes 08 10.
      rows[row * 2] = static_cast<uint8_t>(bytes[row] >> 4);
      rows[row * 2 + 1] = static_cast<uint8_t>(bytes[row] << 4);
    }
  }
  return rows;
}

std::optional<std::array<uint8_t, 16>> Unifont::Narrow(uint32_t codepoint) const {
  auto found = glyphs_.find(codepoint);
  // A 16-pixel glyph is not squeezed into the narrow cell; it counts as absent.
  if (found == glyphs_.end() || found->second.size() != 16) return std::nullopt;
  std::array<uint8_t, 16> rows;
  std::copy(found->second.begin(), found->second.end(), rows.begin());
  return rows;
}
