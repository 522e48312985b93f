/*
 * Builds table sectors in memory, puts a fresh virtual disk under the drive layer and renders a
 * partition list as one line of text. Attach drops the old drives before it replaces the image,
 * resets the virtual PC, and only then lets InitDrives look for the new disk. TearDown also
 * reopens the global write gate, which a test may have closed.
 */
#include "partition/partition_disk.h"

#include <cstdio>
#include <cstring>

#include "disk/drive_ops.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"

std::vector<uint8_t> TableSector(std::initializer_list<TableEntry> entries, bool signature) {
  std::vector<uint8_t> sector(512, 0);
  int slot = 0;
  for (const TableEntry& e : entries) {
    // The CHS bytes stay zero, so a place is given by the LBA start and count alone.
    uint8_t* p = &sector[TABLE_OFFSET + 16 * slot++];
    p[0] = e.boot;
    p[4] = e.type;
    std::memcpy(p + 8, &e.start, 4);
    std::memcpy(p + 12, &e.sectors, 4);
  }
  if (signature) sector[510] = 0x55, sector[511] = 0xAA;
  return sector;
}

std::vector<uint8_t> SignedSector(uint8_t fill) {
  std::vector<uint8_t> sector(512, fill);
  sector[510] = 0x55, sector[511] = 0xAA;
  return sector;
}

std::string Summary(const PartList& list) {
  std::string text;
  for (int i = 0; i < list.count; ++i) {
    const PartInfo& r = list.entries[i];
    char item[64];
    std::snprintf(item, sizeof item, "%s%d:%02X:%u-%u%s", i ? " " : "", r.number, r.systemId,
                  r.startCylinder, r.endCylinder, r.conflict ? "!" : "");
    text += item;
  }
  return text;
}

void PartitionDisk::Attach(Geometry g) {
  FreeDrives();  // a test may attach a fresh disk more than once
  geometry = g;
  image = std::make_unique<TempImage>(g.Sectors());
  vpc::Reset();
  ASSERT_TRUE(AttachHardDisk(*image, g));
  ASSERT_EQ(InitDrives(), 0);
  disk = HardDisk(1);
  ASSERT_TRUE(IsDriveValid(disk));
  ASSERT_EQ(disk->lastCylinder, g.cylinders - 1);
  list = PartList{};
  list.fat32Enabled = 1;
}

void PartitionDisk::TearDown() {
  FreeDrives();
  vpc::RemoveDrives();
  gs_WriteEnabled = 1;
}

uint32_t PartitionDisk::Lba(uint32_t cylinder, uint32_t head) const {
  // On 16 heads of 63 sectors, cylinder 10 head 5 is (160 + 5) * 63 = 10395.
  return (cylinder * geometry.heads + head) * geometry.sectorsPerTrack;
}
