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
#include "partition/partition_list.h"
#include "support/temp_image.h"

struct Geometry {
  uint32_t cylinders;
  uint32_t heads;
  uint32_t sectorsPerTrack;
};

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

  std::unique_ptr<TempImage> image;
  Geometry geometry{};
  DriveInfo* disk = nullptr;
  PartList list{};
};
