#include "partition/tool_fixture.h"

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "partition/partition_save.h"
#include "partition/partition_tool.h"
#include "platform/virtual/virtual_disk.h"

void ToolTest::SetUp() {
  ConsoleFixture::SetUp();
  ResetPartitionTool();
  list = PartList{};
  gs_UndoOffer = nullptr;
  gs_WriteEnabled = 1;
}

void ToolTest::TearDown() {
  FreeDrives();
  image.reset();
  ConsoleFixture::TearDown();
}

void ToolTest::Attach(uint32_t cylinders, uint32_t heads, uint32_t sectorsPerTrack) {
  image = std::make_unique<TempImage>(uint64_t{cylinders} * heads * sectorsPerTrack);
  vpc::DiskOptions options;
  options.cylinders = cylinders;
  options.heads = heads;
  options.sectorsPerTrack = sectorsPerTrack;
  std::string message;
  ASSERT_TRUE(vpc::AddHardDisk(image->path(), options, message)) << message;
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

std::vector<uint8_t> Table(std::initializer_list<Entry> entries) {
  std::vector<uint8_t> sector(512, 0);
  int slot = 0;
  for (const Entry& e : entries) {
    uint8_t* p = &sector[0x1BE + 16 * slot++];
    p[0] = e.boot;
    p[4] = e.type;
    for (int k = 0; k < 4; ++k) {
      p[8 + k] = static_cast<uint8_t>(e.start >> (8 * k));
      p[12 + k] = static_cast<uint8_t>(e.sectors >> (8 * k));
    }
  }
  sector[510] = 0x55;
  sector[511] = 0xAA;
  return sector;
}
