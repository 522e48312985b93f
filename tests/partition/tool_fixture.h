// The partition tool's screens on a console with one hard disk of a chosen geometry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "partition/partition_disk.h"
#include "partition/partition_list.h"
#include "support/console_fixture.h"
#include "support/temp_image.h"

class ToolTest : public ConsoleFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A blank disk of cylinders x heads x sectors, read into gs_PartList.
  void Attach(uint32_t cylinders, uint32_t heads, uint32_t sectorsPerTrack);
  uint16_t Read();
  // A list of count free primary-level blocks, block i on cylinder i.
  void FreeBlocks(int count);

  std::unique_ptr<TempImage> image;
  PartList& list = gs_PartList;
};
