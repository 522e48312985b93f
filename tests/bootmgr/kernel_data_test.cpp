// The kernel's data block: the variables of the shared code live at their offsets inside it, and
// the type names and texts it carries are the kernel's.
#include "bootmgr/kernel_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bios/keyboard.h"
#include "screen/text_screen.h"
#include "text/language.h"

namespace {

size_t OffsetOf(const void* p) {
  return static_cast<const uint8_t*>(p) - reinterpret_cast<const uint8_t*>(&gs_KernelData);
}

TEST(KernelData, SharedVariablesLiveInTheBlock) {
  EXPECT_EQ(OffsetOf(&gs_MenuBlock), 0u);
  EXPECT_EQ(OffsetOf(&gs_Countdown), 1637u);
  EXPECT_EQ(OffsetOf(&gs_TickCount), 1639u);
  EXPECT_EQ(OffsetOf(&gs_AtBoot), 3346u);
  EXPECT_EQ(OffsetOf(&gs_QuietMode), 3348u);
  EXPECT_EQ(OffsetOf(KernelGlyphs), 3354u);
  EXPECT_EQ(OffsetOf(&KernelGlyphCount), 5961u);
  // The block's address has the parity of its place at boot, so the words the shared code
  // reads by name are aligned as they are in the kernel.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&gs_KernelData) % 2, KERNEL_DATA_OFFSET % 2u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&gs_Countdown) % 2, 0u);
}

TEST(KernelData, InitialContent) {
  EXPECT_EQ(std::memcmp(gs_KernelData.menuBlock.signature, "Korvana.", 9), 0);
  EXPECT_EQ(KernelGlyphCount, KERNEL_GLYPH_COUNT);
  EXPECT_EQ(gs_KernelData.glyphCache[0] | gs_KernelData.glyphCache[1] |
                gs_KernelData.glyphCache[2] | gs_KernelData.glyphCache[3],
            0);
  EXPECT_STREQ(gs_KernelData.marks.up, "[\x18]");
  EXPECT_STREQ(gs_KernelData.marks.down, "[\x19]");
  const char* heading = KernelText(KERNEL_HEADING_ENTRY, LANGUAGE_ZH);
  EXPECT_STREQ(heading, "激 活 選 單");
  EXPECT_EQ(OffsetOf(heading), 1641u) << "the first text of the block's text area";
  EXPECT_STREQ(KernelText(KERNEL_HIDDEN, LANGUAGE_ZH), "[隱藏分區]") << "the last one";
}

TEST(KernelData, TypeNamesPointIntoTheBlock) {
  struct Case {
    int index;
    const char* name;
  } cases[] = {
      {0x00, "none"},          {0x06, "DOS FAT16 >=32M"},
      {0x0B, "DOS FAT32"},     {0x20, "KVN Boot Manage"},
      {0x26, "[隱藏分區]"},    {0x1B, "[隱藏分區]"},
      {0x0D, "不詳的系統ID"},  {256, "不詳的系統ID"},
      {257, "軟盤機"},         {258, "備份ID遺失"},
      {259, "[目前無法激活]"}, {0xFF, "BBT"},
  };
  for (const Case& c : cases) {
    const char* name = TypeName(c.index);
    EXPECT_STREQ(name, c.name) << c.index;
    EXPECT_LT(OffsetOf(name), size_t{KERNEL_DATA_SIZE}) << c.index;
  }
}

}  // namespace
