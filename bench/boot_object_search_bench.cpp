// The every-head boot-object search of a 32 GiB sparse image, as the partition tool runs it
// (menu, questions, screen, key checks), against a plain C loop that preads the same sectors in
// the same order (sector 1 of every track); prints both times and their ratio.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "bench_disk.h"
#include "bench_timing.h"
#include "bios/keyboard.h"
#include "disk/drives.h"
#include "partition/partition_list.h"
#include "partition/partition_tool.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_dos_console.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"
#include "ui/console_output.h"

namespace {

constexpr uint64_t IMAGE_BYTES = uint64_t{32} << 30;
constexpr double TARGET_RATIO = 1.2;

std::deque<uint16_t> gs_Keys;

// Whether the message line says that the search is over.
bool SearchOver() {
  std::string line;
  for (int x = 0; x < SCREEN_COLUMNS; ++x) line += static_cast<char>(ScreenCells[22][x] & 0xFF);
  return line.find("搜 尋 完 畢 ！") != std::string::npos;
}

// The keys of the menu and the questions as the program asks; the last one, for the end of the
// search, only once it is over: the key checks of the search itself find none, as when nobody
// types.
void KeySource(vpc::KeyWait why) {
  if (gs_Keys.empty()) {
    if (why == vpc::KeyWait::POLL) return;
    std::fprintf(stderr, "the search waits for a key the benchmark does not have\n");
    std::exit(1);
  }
  if (gs_Keys.size() == 1 && !SearchOver()) return;
  vpc::PushKey(gs_Keys.front());
  gs_Keys.pop_front();
}

// A sparse image with a boot sector on a few tracks, so that the search also lists something.
bool MakeImage(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, static_cast<off_t>(IMAGE_BYTES)) == 0;
  uint8_t sector[512] = {0xEB, 0x3C, 0x90, 'M', 'S', 'W', 'I', 'N', '4', '.', '1'};
  sector[510] = 0x55;
  sector[511] = 0xAA;
  for (uint64_t lba : {0ull, 16065ull * 1000, 16065ull * 3000 + 63 * 7}) {
    ok = ok && pwrite(fd, sector, 512, static_cast<off_t>(lba * 512)) == 512;
  }
  close(fd);
  return ok;
}

double TimeSearch(const std::string& path, uint32_t* cylinders, uint32_t* heads) {
  vpc::Reset();
  vpc::AttachVideo();
  vpc::AttachKeyboard();
  vpc::AttachDosConsole();
  vpc::SetKeySource(KeySource);
  AttachImage(path);
  ScreenStart();
  ReadPartitionTables(HardDisk(1), &gs_PartList, 1);
  *cylinders = LastUsableCylinder() + 1;
  *heads = gs_WorkDrive->lastHead + 1;
  // The search item, no file, every head; a key after the end.
  gs_Keys = {'1', 'n', 'y', KEY_ENTER};
  double start = Now();
  BootObjectsMenu(&gs_PartList);
  double seconds = Now() - start;
  ScreenStop();
  FreeDrives();
  vpc::RemoveDrives();
  if (!gs_Keys.empty()) {
    std::fprintf(stderr, "the search did not take its keys\n");
    std::exit(1);
  }
  return seconds;
}

double TimeLoop(const std::string& path, uint32_t cylinders, uint32_t heads) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) std::exit(1);
  uint8_t sector[512];
  unsigned found = 0;
  double start = Now();
  for (uint64_t c = 0; c < cylinders; ++c) {
    for (uint64_t h = 0; h < heads; ++h) {
      off_t at = static_cast<off_t>(((c * heads + h) * 63) * 512);
      if (pread(fd, sector, 512, at) != 512) std::exit(1);
      if (sector[510] == 0x55 && sector[511] == 0xAA) ++found;
    }
  }
  double seconds = Now() - start;
  close(fd);
  if (found != 3) {
    std::fprintf(stderr, "the loop found %u signed sectors, not 3\n", found);
    std::exit(1);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  std::string path = dir + "/boot_object_search_bench.img";
  if (!MakeImage(path)) {
    std::fprintf(stderr, "cannot make %s\n", path.c_str());
    return 1;
  }
  uint32_t cylinders = 0, heads = 0;
  std::vector<double> ours, loop;
  TimeSearch(path, &cylinders, &heads);  // warm the page cache for both
  for (int i = 0; i < rounds; ++i) {
    ours.push_back(TimeSearch(path, &cylinders, &heads));
    loop.push_back(TimeLoop(path, cylinders, heads));
  }
  unlink(path.c_str());
  double ratio = Median(ours) / Median(loop);
  std::printf("boot-object search, every head, 32 GiB (%u x %u tracks): %.3f s (median of %d)\n",
              cylinders, heads, Median(ours), rounds);
  std::printf("pread loop over the same sectors:                  %.3f s\n", Median(loop));
  std::printf("ratio %.2f (target at most %.2f): %s\n", ratio, TARGET_RATIO,
              ratio <= TARGET_RATIO ? "met" : "NOT met");
  return ratio <= TARGET_RATIO ? 0 : 1;
}
