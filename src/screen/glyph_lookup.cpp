// Finding the glyph of a Big5 character: a two-entry cache before the binary searches of the
// kernel's and the console's tables.
#include <stdint.h>

#include "screen/text_screen.h"

namespace {

bool InTable(const GlyphRecord* glyph, const GlyphRecord* table, uint16_t count) {
  uintptr_t p = reinterpret_cast<uintptr_t>(glyph);
  uintptr_t first = reinterpret_cast<uintptr_t>(table);
  return p >= first && p < first + count * sizeof(GlyphRecord);
}

// A cached record counts only while its table is in use: the boot menu preview hides the
// console's table by setting its count to 0, and a sorted table may have moved its records.
bool CacheHolds(const GlyphRecord* glyph, uint16_t code) {
  return glyph != nullptr && GlyphCode(*glyph) == code &&
         (InTable(glyph, KernelGlyphs, KernelGlyphCount) ||
          InTable(glyph, ConsoleGlyphs, ConsoleGlyphCount));
}

}  // namespace

const GlyphRecord* SearchGlyphs(const GlyphRecord* table, uint16_t count, uint16_t code) {
  int low = 0;
  int high = count - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    uint16_t found = GlyphCode(table[middle]);
    if (found == code) return &table[middle];
    if (found < code) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

const GlyphRecord* FindGlyph(uint16_t code) {
  if (CacheHolds(gs_GlyphCache[0], code)) return gs_GlyphCache[0];
  if (CacheHolds(gs_GlyphCache[1], code)) return gs_GlyphCache[1];
  const GlyphRecord* glyph = SearchGlyphs(KernelGlyphs, KernelGlyphCount, code);
  if (glyph == nullptr && ConsoleGlyphCount > 0) {
    glyph = SearchGlyphs(ConsoleGlyphs, ConsoleGlyphCount, code);
  }
  if (glyph == nullptr) return nullptr;
  gs_GlyphCache[1] = gs_GlyphCache[0];
  gs_GlyphCache[0] = glyph;
  return glyph;
}
