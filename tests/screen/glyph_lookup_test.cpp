#include <gtest/gtest.h>

#include <set>

#include "screen/screen_fixture.h"
#include "screen/text_screen.h"

namespace {

uint16_t PairOf(const char* s) {
  return Big5Pair(static_cast<uint8_t>(s[0]), static_cast<uint8_t>(s[1]));
}

TEST(GlyphTables, AreSortedByTheirLittleEndianCodeAndDisjoint) {
  EXPECT_EQ(KernelGlyphCount, KERNEL_GLYPH_COUNT);
  std::set<uint16_t> seen;
  struct Table {
    const GlyphRecord* records;
    uint16_t count;
  };
  for (Table table :
       {Table{KernelGlyphs, KernelGlyphCount}, Table{ConsoleGlyphs, ConsoleGlyphCount}}) {
    const GlyphRecord* records = table.records;
    for (uint16_t i = 0; i < table.count; ++i) {
      const GlyphRecord& g = records[i];
      EXPECT_TRUE(IsBig5Lead(g.code[0]) && IsBig5Trail(g.code[1])) << i;
      EXPECT_EQ(g.reserved, 0);
      if (i > 0) {
        EXPECT_LT(GlyphCode(records[i - 1]), GlyphCode(g)) << i;
      }
      EXPECT_TRUE(seen.insert(GlyphCode(g)).second) << "code " << std::hex << GlyphCode(g);
    }
  }
  // The test screen's characters are in the kernel's table, so the kernel can draw it.
  for (const char* s : {"引", "導", "│", "◎", "："}) {
    EXPECT_NE(SearchGlyphs(KernelGlyphs, KernelGlyphCount, PairOf(s)), nullptr) << s;
  }
}

using GlyphLookupTest = ScreenTest;

TEST_F(GlyphLookupTest, CacheKeepsTheLastTwoFoundNewestFirst) {
  const GlyphRecord* a = FindGlyph(PairOf("引"));
  const GlyphRecord* b = FindGlyph(PairOf("導"));
  const GlyphRecord* c = FindGlyph(PairOf("程"));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(GlyphCode(*a), PairOf("引"));
  EXPECT_EQ(gs_GlyphCache[0], c);
  EXPECT_EQ(gs_GlyphCache[1], b);
  // A hit in the cache does not reorder it; a miss leaves it alone.
  EXPECT_EQ(FindGlyph(PairOf("導")), b);
  EXPECT_EQ(gs_GlyphCache[0], c);
  EXPECT_EQ(gs_GlyphCache[1], b);
  EXPECT_EQ(FindGlyph(Big5Pair(0xFA, 0x40)), nullptr);
  EXPECT_EQ(gs_GlyphCache[0], c);
  EXPECT_EQ(FindGlyph(PairOf("引")), a);
  EXPECT_EQ(gs_GlyphCache[0], a);
  EXPECT_EQ(gs_GlyphCache[1], c);
  // A new screen starts with an empty cache.
  InitGraphicsScreen();
  EXPECT_EQ(gs_GlyphCache[0], nullptr);
  EXPECT_EQ(gs_GlyphCache[1], nullptr);
}

TEST_F(GlyphLookupTest, BothTablesAreSearchedUnlessTheConsoleTableIsHidden) {
  if (ConsoleGlyphCount == 0) GTEST_SKIP() << "the console uses no characters of its own";
  for (uint16_t i : {uint16_t{0}, static_cast<uint16_t>(ConsoleGlyphCount / 2),
                     static_cast<uint16_t>(ConsoleGlyphCount - 1)}) {
    EXPECT_EQ(FindGlyph(GlyphCode(ConsoleGlyphs[i])), &ConsoleGlyphs[i]);
  }
  for (uint16_t i : {uint16_t{0}, uint16_t{39}, uint16_t{KERNEL_GLYPH_COUNT - 1}}) {
    EXPECT_EQ(FindGlyph(GlyphCode(KernelGlyphs[i])), &KernelGlyphs[i]);
  }
  // The boot menu preview hides the console's table: a console glyph still in the cache is not
  // used either, so the preview shows what the kernel would.
  uint16_t code = GlyphCode(ConsoleGlyphs[0]);
  ASSERT_NE(FindGlyph(code), nullptr);
  uint16_t saved = ConsoleGlyphCount;
  ConsoleGlyphCount = 0;
  EXPECT_EQ(FindGlyph(code), nullptr);
  EXPECT_NE(FindGlyph(GlyphCode(KernelGlyphs[0])), nullptr);
  ConsoleGlyphCount = saved;
  EXPECT_NE(FindGlyph(code), nullptr);
}

}  // namespace
