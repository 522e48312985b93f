/*
 * Builds a real FAT volume on a virtual disk and lets outside tools say what is on it. MakeVolume
 * has to run first: it attaches the disk, formats the first partition, reads the table and sets
 * the volume name that the other helpers work from. Mtools, PutFile and Clusters then reach the
 * volume through the image file, while Layout reads the boot sector with the program's own code.
 */
#include "fat/views_volume.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "fat/fat_views.h"
#include "support/file_bytes.h"

std::vector<OpenedSector> FatVolumeTest::s_opened;

namespace {

constexpr uint32_t HEADS = 16;
constexpr uint32_t SECTORS = 63;

// A free function can reach only static state, so the record outlives a single test and SetUp has
// to clear it.
void Record(uint32_t lba, int mode) {
  FatVolumeTest::s_opened.push_back({lba, mode});
}

}  // namespace

void FatVolumeTest::SetUp() {
  ToolTest::SetUp();
  s_opened.clear();
  gs_OpenSectorEditor = Record;
  if (std::system("command -v mkfs.fat >/dev/null && command -v mcopy >/dev/null") != 0) {
    GTEST_SKIP() << "dosfstools or mtools missing";
  }
}

void FatVolumeTest::TearDown() {
  gs_OpenSectorEditor = nullptr;
  ToolTest::TearDown();
}

void FatVolumeTest::MakeVolume(const VolumeSpec& spec) {
  Attach(spec.lastCylinder + 2, HEADS, SECTORS);
  diskSectors = (spec.lastCylinder + 2) * HEADS * SECTORS;
  // The first track stays outside the partition: lastCylinder 39 gives 40 * 1008 - 63 = 40257
  // sectors.
  uint32_t sectors = (spec.lastCylinder + 1) * HEADS * SECTORS - SECTORS;
  image->Write(0, TableSector({{spec.systemId, SECTORS, sectors}}));
  int status;
  // mkfs.fat counts its size in 1024-byte blocks, so 40257 sectors become 20128 blocks and the odd
  // last sector is left out.
  std::string out = RunPeer("mkfs.fat -F " + std::to_string(spec.fatType) + " " + spec.mkfsOptions +
                                " --offset 63 -h 63 " + image->path() + " " +
                                std::to_string(sectors / 2) + " 2>&1",
                            &status);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(Read(), 0);
  ASSERT_EQ(PartStartLba(Partition(), gs_WorkDrive), SECTORS);
  volume = image->path() + "@@" + std::to_string(SECTORS * 512);
}

std::string FatVolumeTest::Mtools(const std::string& command, const std::string& args,
                                  int* status) {
  int own;
  std::string out =
      RunPeer("mtools_skip_check=1 " + command + " -i " + volume + " " + args + " 2>&1", &own);
  // A caller that passes status judges the exit code itself; without it, a nonzero code fails the
  // test here.
  if (status != nullptr) {
    *status = own;
  } else {
    EXPECT_EQ(own, 0) << command << " " << args << ": " << out;
  }
  return out;
}

std::vector<uint8_t> FatVolumeTest::PutFile(const std::string& name, size_t count) {
  // One generator serves all calls, so contents repeat only when the calls come in the same order.
  static std::mt19937 random(1234);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  std::string source = Directory() + "/source";
  WriteFileBytes(source, bytes);
  Mtools("mcopy -o", source + " \"" + name + "\"");
  return bytes;
}

std::vector<uint32_t> FatVolumeTest::Clusters(const std::string& name) {
  std::string out = Mtools("mshowfat", "\"" + name + "\"");
  std::vector<uint32_t> clusters;
  for (size_t at = out.find('<'); at != std::string::npos; at = out.find('<', at + 1)) {
    unsigned first, last;
    // "<2-4>" fills both numbers and yields 2, 3, 4; "<5>" fills only the first, so last is set to
    // match.
    int n = std::sscanf(out.c_str() + at, "<%u-%u>", &first, &last);
    if (n < 1) continue;
    if (n == 1) last = first;
    for (unsigned c = first; c <= last; ++c) clusters.push_back(c);
  }
  return clusters;
}

int FatVolumeTest::Fsck(std::string* output) {
  // fsck.fat takes a device or image of the volume alone: a copy of the partition's sectors.
  std::string copy = Directory() + "/volume";
  int status;
  RunPeer("dd if=" + image->path() + " of=" + copy + " bs=512 skip=63 count=" +
              std::to_string(PartSectors(Partition(), gs_WorkDrive)) + " conv=sparse status=none",
          &status);
  std::string out = RunPeer("fsck.fat -n " + copy + " 2>&1", &status);
  if (output != nullptr) *output = out;
  return status;
}

FatLayout FatVolumeTest::Layout() {
  uint8_t boot[512];
  FatLayout layout{};
  EXPECT_GT(ReadFatBootSector(Partition(), boot, &layout), 0);
  return layout;
}

std::string FatVolumeTest::Directory() const {
  return image->path().substr(0, image->path().rfind('/'));
}
