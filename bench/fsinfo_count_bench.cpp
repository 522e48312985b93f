// The FSInfo free-cluster count (BuildFsInfo counting the FAT on disk) on a full 2 GiB FAT32
// volume, and `fsck.fat -n` on the same volume, side by side; prints both times, their ratio
// and both counts. The volume is made by mkfs.fat and then filled by one file whose chain holds
// every cluster, written straight into both FATs and the root directory.
//
//   fsinfo_count_bench [DIRECTORY [ROUNDS]]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_disk.h"
#include "bench_timing.h"
#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "fat/fs_info.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"

namespace {

constexpr uint32_t CYLINDER = 255 * 63;
constexpr uint32_t CYLINDERS = (2ULL << 30) / 512 / CYLINDER;
constexpr uint32_t PER_CLUSTER = 8;
constexpr double TARGET_RATIO = 1.0;

// The volume with every data cluster taken: the file FULL.BIN from cluster 3 to the last.
void MakeFullVolume(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ftruncate(fd, off_t{CYLINDERS} * CYLINDER * 512) != 0) Fail("cannot make " + path);
  close(fd);
  std::string mkfs =
      "mkfs.fat -F 32 -s " + std::to_string(PER_CLUSTER) + " '" + path + "' >/dev/null";
  if (std::system(mkfs.c_str()) != 0) Fail("mkfs.fat failed");
  fd = open(path.c_str(), O_RDWR);
  uint8_t boot[512];
  if (pread(fd, boot, 512, 0) != 512) Fail("cannot read the boot sector");
  uint32_t reserved = ReadWord(boot + 14), perFat = ReadDword(boot + 36);
  uint32_t total = ReadDword(boot + 32);
  uint32_t dataStart = reserved + 2 * perFat;
  uint32_t last = (total - dataStart) / PER_CLUSTER + 1;  // clusters 2..last
  std::vector<uint8_t> fat(size_t{perFat} * 512, 0);
  if (pread(fd, fat.data(), 12, off_t{reserved} * 512) != 12) Fail("cannot read the FAT");
  for (uint32_t c = 3; c <= last; ++c) WriteDword(&fat[4 * c], c == last ? 0x0FFFFFFF : c + 1);
  for (int copy = 0; copy < 2; ++copy) {
    off_t at = (off_t{reserved} + off_t{copy} * perFat) * 512;
    if (pwrite(fd, fat.data(), fat.size(), at) != static_cast<ssize_t>(fat.size())) {
      Fail("cannot write the FAT");
    }
  }
  uint8_t entry[32] = {};
  std::memcpy(entry, "FULL    BIN", 11);
  entry[11] = 0x20;
  WriteWord(entry + 26, 3);
  WriteDword(entry + 28, (last - 2) * PER_CLUSTER * 512);
  if (pwrite(fd, entry, 32, off_t{dataStart} * 512) != 32) Fail("cannot write the root");
  close(fd);
}

Timing TimeCount(const std::string& path, uint32_t* freeCount) {
  vpc::Reset();
  AttachImage(path);
  SetWorkDrive(HardDisk(1));
  PartInfo volume;
  InitPartInfo(&volume);
  volume.number = 1;
  volume.systemId = volume.realSystemId = 0x0C;
  volume.endCylinder = CYLINDERS - 1;
  static uint8_t boot[512], info[512];
  if (ReadSectors(0, 1, boot) != 0) Fail("cannot read the boot sector");
  Stopwatch watch;
  int result = BuildFsInfo(&volume, boot, info, 0);
  Timing taken = watch.Elapsed();
  FreeDrives();
  vpc::RemoveDrives();
  if (result != 0) Fail("BuildFsInfo refused the volume");
  *freeCount = ReadDword(info + FSINFO_FREE_COUNT);
  return taken;
}

Timing TimeFsck(const std::string& path, std::string* summary) {
  std::string command = "fsck.fat -n '" + path + "' 2>&1 | tail -1";
  Stopwatch watch;
  FILE* pipe = popen(command.c_str(), "r");
  char line[256] = "";
  if (pipe == nullptr || std::fgets(line, sizeof line, pipe) == nullptr) Fail("fsck.fat failed");
  pclose(pipe);
  Timing taken = watch.Elapsed();
  *summary = line;
  return taken;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int rounds = RoundsArgument(argc, argv, 2);
  std::string path = dir + "/fsinfo_count_bench.img";
  MakeFullVolume(path);
  std::vector<Timing> ours, fsck;
  uint32_t freeCount = 0;
  std::string summary;
  TimeFsck(path, &summary);  // warm the page cache for both
  for (int i = 0; i < rounds; ++i) {
    ours.push_back(TimeCount(path, &freeCount));
    fsck.push_back(TimeFsck(path, &summary));
  }
  unlink(path.c_str());
  std::printf("FSInfo count, full 2 GiB FAT32: %s, medians of %d, %u free\n",
              Seconds(Median(ours)).c_str(), rounds, freeCount);
  std::printf("fsck.fat -n, the same volume:   %s, %s", Seconds(Median(fsck)).c_str(),
              summary.c_str());
  double ratio = Median(ours).wall / Median(fsck).wall;
  return Verdict("fsinfo_count", "fsck.fat_-n", ratio, TARGET_RATIO) ? 0 : 1;
}
