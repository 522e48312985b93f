// A console whose one hard disk holds a FAT volume made by mkfs.fat in its first partition, and
// the mtools that put files on it; the views open sectors into a record instead of the editor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fat/fat_chain.h"
#include "partition/tool_fixture.h"
#include "support/peer_command.h"

// A partition from cylinder 0, head 1 through the end of cylinder lastCylinder of a disk with
// one cylinder more, 16 heads and 63 sectors a track.
struct VolumeSpec {
  int fatType;
  uint8_t systemId;
  uint32_t lastCylinder;
  const char* mkfsOptions;
};

inline void PrintTo(const VolumeSpec& v, std::ostream* os) {
  *os << "FAT" << v.fatType << " " << v.mkfsOptions;
}

// The volumes most tests make: one of each type, and FAT16 with a single FAT.
constexpr VolumeSpec FAT12 = {12, 0x01, 7, "-s 2"};
constexpr VolumeSpec FAT16 = {16, 0x06, 39, "-s 4"};
constexpr VolumeSpec FAT32 = {32, 0x0B, 99, "-s 1"};
constexpr VolumeSpec ONE_FAT = {16, 0x06, 39, "-s 4 -f 1"};

// A test of a suite over volume types named by the type: "FAT16".
inline std::string FatTypeName(const ::testing::TestParamInfo<VolumeSpec>& info) {
  return "FAT" + std::to_string(info.param.fatType);
}

struct OpenedSector {
  uint32_t lba;
  int mode;
  bool operator==(const OpenedSector&) const = default;
};

class FatVolumeTest : public ToolTest {
 protected:
  // Skips the test without dosfstools and mtools.
  void SetUp() override;
  void TearDown() override;
  // Makes the volume and reads the table.
  void MakeVolume(const VolumeSpec& spec);
  // Runs an mtools command ("mcopy", "mdir -a", ...) with args on the volume: its output.
  std::string Mtools(const std::string& command, const std::string& args, int* status = nullptr);
  // Copies count random bytes onto the volume as name (e.g. "::A.BIN"); returns the bytes.
  std::vector<uint8_t> PutFile(const std::string& name, size_t count);
  // The clusters mshowfat lists for a file, in order.
  std::vector<uint32_t> Clusters(const std::string& name);
  // fsck.fat -n on the volume: its exit status.
  int Fsck(std::string* output = nullptr);

  PartInfo* Partition() { return &list.entries[0]; }
  uint32_t Start() { return PartStartLba(Partition(), gs_WorkDrive); }
  uint32_t DiskSectors() const { return diskSectors; }
  FatLayout Layout();
  std::vector<uint8_t> Bytes(uint32_t lba, uint32_t count) { return image->Read(lba, count); }
  std::string Directory() const;  // the image's own directory, for files the tools write

  std::string volume;  // the image as mtools names the volume
  uint32_t diskSectors = 0;

 public:
  static std::vector<OpenedSector> s_opened;  // every sector the tools opened, in order
};
