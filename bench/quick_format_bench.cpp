// Quick format of a 32 GiB FAT32 partition (type 0Ch) on the virtual PC, the console's whole
// QuickFormat with its confirmation answered, and `mkfs.fat -F 32` on the same partition, side
// by side on a fresh sparse image each round; prints both times and their ratio.
//
//   quick_format_bench [DIRECTORY [ROUNDS]]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_disk.h"
#include "bench_timing.h"
#include "disk/drives.h"
#include "fat/fat_format.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_dos_console.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"
#include "ui/console_output.h"

namespace {

constexpr uint32_t CYLINDER = 255 * 63;  // the geometry a BIOS gives a disk of this size
constexpr uint32_t CYLINDERS = (32ULL << 30) / 512 / CYLINDER;
constexpr double TARGET_RATIO = 1.0;
constexpr uint16_t KEYSTROKE_Y = 0x1579;

int gs_Answers;  // keys the format may still read: its one confirmation

// The user: Y to the confirmation as soon as it waits, nothing else.
void Answer(vpc::KeyWait) {
  if (gs_Answers-- <= 0) Fail("the format asked more than its confirmation");
  vpc::PushKey(KEYSTROKE_Y);
}

// The image is the partition: cylinders 0 to CYLINDERS - 1, from its first sector.
void FreshImage(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ftruncate(fd, off_t{CYLINDERS} * CYLINDER * 512) != 0) Fail("cannot make " + path);
  close(fd);
}

Timing TimeQuickFormat(const std::string& path) {
  FreshImage(path);
  vpc::Reset();
  vpc::AttachVideo();
  vpc::AttachKeyboard();
  vpc::SetKeySource(Answer);
  vpc::AttachDosConsole();
  ScreenStart();
  AttachImage(path);
  SetWorkDrive(HardDisk(1));
  PartList& list = gs_PartList;
  list = PartList{};
  InitPartInfo(&list.entries[0]);
  list.entries[0].number = 1;
  list.entries[0].systemId = list.entries[0].realSystemId = 0x0C;
  list.entries[0].endCylinder = CYLINDERS - 1;
  list.count = list.primaryLevelCount = list.primaryCount = 1;
  list.savable = 1;
  gs_Answers = 1;
  Stopwatch watch;
  int result = QuickFormat(&list, 0);
  Timing taken = watch.Elapsed();
  ScreenStop();
  FreeDrives();
  vpc::RemoveDrives();
  if (result != FORMAT_DONE) Fail("QuickFormat returned " + std::to_string(result));
  return taken;
}

Timing TimeMkfs(const std::string& path) {
  FreshImage(path);
  return TimeCommand("mkfs.fat -F 32 '" + path + "' >/dev/null");
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int rounds = RoundsArgument(argc, argv, 2);
  std::string path = dir + "/quick_format_bench.img";
  std::vector<Timing> ours, mkfs;
  for (int i = 0; i < rounds; ++i) {
    ours.push_back(TimeQuickFormat(path));
    mkfs.push_back(TimeMkfs(path));
  }
  unlink(path.c_str());
  std::printf("QuickFormat, 32 GiB FAT32 (0Ch):    %s, medians of %d\n",
              Seconds(Median(ours)).c_str(), rounds);
  std::printf("mkfs.fat -F 32, the same partition: %s\n", Seconds(Median(mkfs)).c_str());
  double ratio = Median(ours).wall / Median(mkfs).wall;
  return Verdict("quick_format", "mkfs.fat_-F_32", ratio, TARGET_RATIO) ? 0 : 1;
}
