// The boot menu editor's screens on a console with a floppy drive and one hard disk of 80 cylinders
// (16 heads, 63 sectors): primaries 1 (FAT16) and 2 (FAT32), and the extended 3 with the Linux
// logical 5.
#pragma once

#include <string>

#include "bootmgr/boot_menu.h"
#include "partition/tool_fixture.h"

class EditorTest : public ToolTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The floppy as drive 00h and the disk above as drive 80h, its table read.
  void AttachDisk();
  // Entry number (1-based) named name on drive and partition, the count raised to cover it.
  BootItem& Put(int number, const char* name, uint8_t drive, uint8_t partition);

  BootMenu& menu = gs_MenuBlock.menu;
  BootItem* items = gs_MenuBlock.items;
  std::unique_ptr<TempImage> floppy;
};
