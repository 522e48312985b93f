/*
 * Gives each test a freshly reset tool and, through Attach, one virtual hard disk whose tables are
 * read into the list. A test that writes sectors to the image afterwards must call Read() again.
 */
#include "partition/tool_fixture.h"

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "partition/partition_save.h"
#include "partition/tool/partition_tool.h"
#include "support/hard_disk.h"

void ToolTest::SetUp() {
  ConsoleFixture::SetUp();
  ResetPartitionTool();
  // list refers to the global gs_PartList, so entries of an earlier test would otherwise still be
  // there.
  list = PartList{};
  gs_UndoOffer = nullptr;
  gs_WriteEnabled = 1;
}

void ToolTest::TearDown() {
  // The drives go first, while the image behind them still exists.
  FreeDrives();
  image.reset();
  ConsoleFixture::TearDown();
}

void ToolTest::Attach(uint32_t cylinders, uint32_t heads, uint32_t sectorsPerTrack) {
  Geometry geometry{cylinders, heads, sectorsPerTrack};
  image = std::make_unique<TempImage>(geometry.Sectors());
  ASSERT_TRUE(AttachHardDisk(*image, geometry));
  ASSERT_EQ(InitDrives(), 0);
  Read();
}

uint16_t ToolTest::Read() {
  return ReadPartitionTables(HardDisk(1), &list, 1);
}

void ToolTest::FreeBlocks(int count) {
  ResetListState(&list);
  for (int i = 0; i < count; ++i) {
    InitPartInfo(&list.entries[i]);
    list.entries[i].startCylinder = list.entries[i].endCylinder = static_cast<uint32_t>(i);
  }
  list.count = list.primaryLevelCount = static_cast<uint16_t>(count);
}
