// Saves 64 MiB of a disk image into a sector image file with the sector editor's transfer and
// writes it back, and does the same with `dd bs=512`, side by side; prints the times and ratios.
// The editor moves one sector per transfer, as dd does here with its 512-byte blocks.
//
//   sector_file_bench [DIRECTORY [ROUNDS]]
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_disk.h"
#include "bench_timing.h"
#include "disk/drives.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"
#include "sector_editor/sector_navigation.h"
#include "sector_editor/sector_transfer.h"

namespace {

constexpr uint32_t FIRST = 2048;
constexpr uint32_t COUNT = 131072;    // 64 MiB
constexpr double TARGET_RATIO = 1.5;  // our own bound: as fast as dd, with room for noise

bool MakeImage(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<uint8_t> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  bool ok = ftruncate(fd, off_t{FIRST + COUNT + 2048} * 512) == 0;
  for (off_t done = 0; ok && done < off_t{COUNT} * 512; done += block.size()) {
    ok = pwrite(fd, block.data(), block.size(), off_t{FIRST} * 512 + done) ==
         static_cast<ssize_t>(block.size());
  }
  close(fd);
  return ok;
}

Timing TimeTransfer(const std::string& image, const std::string& file, char direction) {
  vpc::Reset();
  AttachImage(image);
  uint32_t last = SpanOf(HardDisk(1)).last;
  Stopwatch watch;
  int result = SectorFileTransfer(0, FIRST, COUNT, last, file.c_str(), direction);
  Timing taken = watch.Elapsed();
  FreeDrives();
  vpc::RemoveDrives();
  if (result != 0) {
    std::fprintf(stderr, "SectorFileTransfer '%c' failed: %d\n", direction, result);
    std::exit(1);
  }
  return taken;
}

Timing TimeDd(const std::string& from, const std::string& to, bool intoImage) {
  std::string command =
      "dd if='" + from + "' of='" + to + "' bs=512 count=" + std::to_string(COUNT) +
      (intoImage ? " conv=notrunc seek=" : " skip=") + std::to_string(FIRST) + " status=none";
  return TimeCommand(command);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int rounds = RoundsArgument(argc, argv, 2);
  std::string image = dir + "/sector_file_bench.img", file = dir + "/sector_file_bench.sec";
  if (!MakeImage(image)) {
    std::fprintf(stderr, "cannot make %s\n", image.c_str());
    return 1;
  }
  std::vector<Timing> save, restore, ddSave, ddRestore;
  TimeDd(image, file, false);  // warm the page cache for both
  for (int i = 0; i < rounds; ++i) {
    save.push_back(TimeTransfer(image, file, 'S'));
    ddSave.push_back(TimeDd(image, file, false));
    restore.push_back(TimeTransfer(image, file, 'R'));
    ddRestore.push_back(TimeDd(file, image, true));
  }
  unlink(image.c_str());
  unlink(file.c_str());
  std::printf("sector editor save, 64 MiB to a file:    %s, medians of %d\n",
              Seconds(Median(save)).c_str(), rounds);
  std::printf("dd bs=512 skip, the same:                %s\n", Seconds(Median(ddSave)).c_str());
  bool saved = Verdict("sector_file_save", "dd_bs=512", Median(save).wall / Median(ddSave).wall,
                       TARGET_RATIO);
  std::printf("sector editor restore, 64 MiB back:      %s\n", Seconds(Median(restore)).c_str());
  std::printf("dd bs=512 seek conv=notrunc, the same:   %s\n", Seconds(Median(ddRestore)).c_str());
  bool restored = Verdict("sector_file_restore", "dd_bs=512",
                          Median(restore).wall / Median(ddRestore).wall, TARGET_RATIO);
  return saved && restored ? 0 : 1;
}
