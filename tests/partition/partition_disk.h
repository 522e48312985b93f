// A hard disk of a chosen geometry on a fresh virtual PC, with helpers to lay out table
// sectors on it and to describe a partition list in one line.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "disk/drives.h"
#include "partition/partition_edit.h"
#include "partition/partition_list.h"
#include "support/hard_disk.h"
#include "support/temp_image.h"

constexpr Geometry SMALL_DISK = {500, 16, 63};  // 1008 sectors per cylinder

struct TableEntry {
  uint8_t type;
  uint32_t start;  // as stored: absolute in an MBR, relative in an EBR
  uint32_t sectors;
  uint8_t boot = 0;
};

// A table sector with the entries in slots 1, 2, ... and optionally the signature.
std::vector<uint8_t> TableSector(std::initializer_list<TableEntry> entries, bool signature = true);
std::vector<uint8_t> SignedSector(uint8_t fill);  // fill bytes, 55AA at the end

// Records in list order: "number:systemId:start-end", a "!" after a conflict, blank-separated.
std::string Summary(const PartList& list);

class PartitionDisk : public ::testing::Test {
 protected:
  void TearDown() override;
  void Attach(Geometry geometry);
  // The sectors where cylinder c (head h, sector 1) begins.
  uint32_t Lba(uint32_t cylinder, uint32_t head = 0) const;
  std::vector<uint8_t> Sector(uint32_t lba) const { return image->Read(lba, 1); }
  void Put(uint32_t lba, const std::vector<uint8_t>& bytes) const { image->Write(lba, bytes); }
  uint16_t Read(int strict = 1) { return ReadPartitionTables(disk, &list, strict); }
  int Index(int number) const { return FindByNumber(&list, number) - 1; }
  // A blank disk: one free block over every cylinder.
  void Blank(Geometry g = SMALL_DISK) {
    Attach(g);
    ASSERT_EQ(Read(), TABLE_INVALID);
  }
  void Create(int index, uint32_t start, uint32_t end, int kind) {
    ASSERT_EQ(CreatePartition(&list, index, start, end, kind), 0) << Summary(list);
  }
  // Primary 1 on 0-99, extended 2 on 100-499 with logicals 5, 6, 7 on 100-199, 200-299, 300-399.
  void ThreeLogicals() {
    Blank();
    Create(0, 0, 99, KIND_PRIMARY);
    Create(1, 100, 499, KIND_EXTENDED);
    for (uint32_t start : {100u, 200u, 300u})
      Create(list.count - 1, start, start + 99, KIND_LOGICAL);
    ASSERT_EQ(Summary(list),
              "1:06:0-99 2:05:100-499 5:06:100-199 6:06:200-299 7:06:300-399 -1:00:400-499");
  }

  std::unique_ptr<TempImage> image;
  Geometry geometry{};
  DriveInfo* disk = nullptr;
  PartList list{};
};
