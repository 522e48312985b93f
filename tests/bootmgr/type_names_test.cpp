#include "bootmgr/type_names.h"

#include <gtest/gtest.h>

#include <string>

#include "text/texts.h"

namespace {

TEST(TypeNames, NamesHiddenTypesStatesAndUnknownIds) {
  struct {
    int index;
    std::string name;
  } const cases[] = {
      {0x00, "none"},
      {0x06, "DOS FAT16 >=32M"},
      {0x0E, "DOS FATs(LBA)"},
      {0x20, "KVN Boot Manage"},
      {0x85, "Linux extended"},
      {0xEF, "EFI (FAT-12/16)"},
      {0xFF, "BBT"},
      {0x1C, "[隱藏分區]"},
      {0x26, "[隱藏分區]"},
      {0x0D, "不詳的系統ID"},
      {256, "不詳的系統ID"},
      {257, "軟盤機"},
      {258, "備份ID遺失"},
      {259, "[目前無法激活]"},
      {-1, "不詳的系統ID"},
  };
  for (const auto& c : cases) EXPECT_EQ(TypeName(c.index), c.name) << c.index;
  int named = 0;
  for (int id = 0; id < 256; ++id) named += HasTypeName(id);
  EXPECT_EQ(named, 80 + 8);  // the named IDs and the eight hidden types
}

// The names of type IDs are the same in both languages; the hidden types, unknown IDs and entry
// states, Chinese in the kernel's data block, have English names of their own.
TEST(TypeNames, AnEnglishConsoleNamesHiddenTypesStatesAndUnknownIdsInEnglish) {
  struct {
    int index;
    std::string name;
  } const cases[] = {
      {0x06, "DOS FAT16 >=32M"}, {0x1C, "[Hidden]"},      {0x26, "[Hidden]"},
      {0x0D, "Unknown type"},    {256, "Unknown type"},   {-1, "Unknown type"},
      {257, "Floppy"},           {258, "Backup ID lost"}, {259, "[Not bootable]"},
  };
  gs_Language = LANGUAGE_EN;
  for (const auto& c : cases) EXPECT_EQ(TypeName(c.index), c.name) << c.index;
  gs_Language = LANGUAGE_ZH;
  EXPECT_EQ(TypeName(0x1C), std::string("[隱藏分區]"));
}

}  // namespace
