// Moves 256 MiB inside a disk image with CopySectors, and the same move with
// `dd bs=5120 conv=notrunc`, side by side; prints both times and their ratio.
//
//   copy_sectors_bench [DIRECTORY [ROUNDS]]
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
#include "disk/sector_tools.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"

namespace {

// The ranges do not overlap: the target ends before sector 10 + 524290 = 524300, below the source
// at 600000. The source therefore stays intact, and each round moves the same data.
constexpr uint32_t SOURCE_LBA = 600000;  // both ends are whole 5120-byte blocks for dd
constexpr uint32_t TARGET_LBA = 10;
constexpr uint32_t COUNT = 524290;  // 256 MiB and one chunk of 10 sectors
constexpr double TARGET_RATIO = 1.1;

bool MakeImage(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<uint8_t> block(1 << 20);
  // 131 * 512 is a multiple of 256, so without the i >> 9 term every sector of the block would be
  // identical; with it, neighbouring sectors differ.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  off_t at = off_t{SOURCE_LBA} * 512;
  // The length is 5120 bytes past 256 MiB, so a 257th whole block is written and the file reaches
  // beyond the last source sector.
  for (off_t done = 0; done < off_t{COUNT} * 512; done += block.size()) {
    if (pwrite(fd, block.data(), block.size(), at + done) != static_cast<ssize_t>(block.size())) {
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}

Timing TimeCopySectors(const std::string& path) {
  vpc::Reset();
  AttachImage(path);
  // Only the copy is timed; attaching the image and detaching it stay outside the stopwatch.
  Stopwatch watch;
  int result = CopySectors(HardDisk(1), SOURCE_LBA, TARGET_LBA, COUNT);
  Timing taken = watch.Elapsed();
  FreeDrives();
  vpc::RemoveDrives();
  if (result != 0) {
    std::fprintf(stderr, "CopySectors failed: %02Xh\n", result);
    std::exit(1);
  }
  return taken;
}

Timing TimeDd(const std::string& path) {
  // dd counts in 5120-byte blocks, hence the divisions by 10: skip=60000 seek=1 count=52429. Input
  // and output are one file, so without conv=notrunc dd would cut it off at the seek offset and
  // lose the source.
  std::string command = "dd if='" + path + "' of='" + path +
                        "' bs=5120 conv=notrunc skip=" + std::to_string(SOURCE_LBA / 10) +
                        " seek=" + std::to_string(TARGET_LBA / 10) +
                        " count=" + std::to_string(COUNT / 10) + " status=none";
  return TimeCommand(command);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int rounds = RoundsArgument(argc, argv, 2);
  std::string path = dir + "/copy_sectors_bench.img";
  if (!MakeImage(path)) {
    std::fprintf(stderr, "cannot make %s\n", path.c_str());
    return 1;
  }
  std::vector<Timing> ours, dd;
  // This untimed run also fills the target range, which MakeImage leaves as a hole, so the first
  // timed copy overwrites existing data as later ones do.
  TimeDd(path);  // warm the page cache for both
  for (int i = 0; i < rounds; ++i) {
    ours.push_back(TimeCopySectors(path));
    dd.push_back(TimeDd(path));
  }
  unlink(path.c_str());
  std::printf("CopySectors, 256 MiB in 10-sector chunks: %s, medians of %d\n",
              Seconds(Median(ours)).c_str(), rounds);
  std::printf("dd bs=5120 conv=notrunc, the same move:   %s\n", Seconds(Median(dd)).c_str());
  // Wall time alone decides the verdict; processor time is only printed.
  double ratio = Median(ours).wall / Median(dd).wall;
  return Verdict("copy_sectors", "dd_bs=5120", ratio, TARGET_RATIO) ? 0 : 1;
}
