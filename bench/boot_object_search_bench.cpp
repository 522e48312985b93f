// The every-head boot-object search of a 32 GiB sparse image, as the partition tool runs it
// (menu, questions, screen, key checks) with the keyboard fed the way the terminal front end
// feeds it, against a plain C loop that preads the same sectors in the same order (sector 1 of
// every track); prints both times and their ratio. A wait of the front end during the search
// misses the target.
//
//   boot_object_search_bench [DIRECTORY [ROUNDS]]
#include <fcntl.h>
#include <poll.h>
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
#include "host/front_end_waits.h"
#include "partition/partition_list.h"
#include "partition/tool/tool_dialogs.h"
#include "platform/virtual/virtual_clock.h"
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

LiveWaits gs_Waits;
std::deque<uint16_t> gs_Keys;
uint64_t gs_Sleeps;  // waits of the front end while the program was at work
int gs_EmptyTurns;   // turns after the last key
// Turns after the last key after which the program is taken to wait for one.
constexpr int STUCK_TURNS = 100;

// Whether the message line says that the search is over.
bool SearchOver() {
  std::string line;
  for (int x = 0; x < SCREEN_COLUMNS; ++x) line += static_cast<char>(ScreenCells[22][x] & 0xFF);
  return line.find("搜 尋 完 畢 ！") != std::string::npos;
}

// The terminal front end's turn, with a user who types the keys of the menu and the questions as
// the program looks for them, and the last one, for the end of the search, once it is over: the
// key checks of the search itself find none, as when nobody types.
void TerminalTurn(vpc::KeyWait why) {
  gs_Waits.PassTime();
  int timeout = gs_Waits.Timeout(why);
  bool held = gs_Keys.size() == 1 && !SearchOver();
  if (gs_Keys.empty() || held) {
    // A program that waits for a key the benchmark does not give would wait for ever.
    if (why == vpc::KeyWait::READ || (gs_Keys.empty() && ++gs_EmptyTurns > STUCK_TURNS)) {
      std::fprintf(stderr, held ? "the search waits for a key before it is over\n"
                                : "the search waits for a key the benchmark does not have\n");
      std::exit(1);
    }
    if (timeout > 0) {
      ++gs_Sleeps;
      poll(nullptr, 0, timeout);
    }
  } else {
    vpc::PushKey(gs_Keys.front());
    gs_Keys.pop_front();
  }
  gs_Waits.Returned();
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

Timing TimeSearch(const std::string& path, uint32_t* cylinders, uint32_t* heads) {
  vpc::Reset();
  vpc::AttachVideo();
  vpc::AttachKeyboard();
  vpc::AttachClock();
  vpc::AttachDosConsole();
  AttachImage(path);
  ScreenStart();
  ReadPartitionTables(HardDisk(1), &gs_PartList, 1);
  *cylinders = LastUsableCylinder(gs_PartList.drive) + 1;
  *heads = gs_WorkDrive->lastHead + 1;
  // The search item, no file, every head; a key after the end.
  gs_Keys = {'1', 'n', 'y', KEY_ENTER};
  gs_EmptyTurns = 0;
  gs_Waits.Restart();
  vpc::SetKeySource(TerminalTurn);
  Stopwatch watch;
  BootObjectsMenu(&gs_PartList);
  Timing taken = watch.Elapsed();
  vpc::SetKeySource(nullptr);
  ScreenStop();
  FreeDrives();
  vpc::RemoveDrives();
  if (!gs_Keys.empty()) {
    std::fprintf(stderr, "the search did not take its keys\n");
    std::exit(1);
  }
  return taken;
}

Timing TimeLoop(const std::string& path, uint32_t cylinders, uint32_t heads) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) std::exit(1);
  uint8_t sector[512];
  unsigned found = 0;
  Stopwatch watch;
  for (uint64_t c = 0; c < cylinders; ++c) {
    for (uint64_t h = 0; h < heads; ++h) {
      off_t at = static_cast<off_t>(((c * heads + h) * 63) * 512);
      if (pread(fd, sector, 512, at) != 512) std::exit(1);
      if (sector[510] == 0x55 && sector[511] == 0xAA) ++found;
    }
  }
  Timing taken = watch.Elapsed();
  close(fd);
  if (found != 3) {
    std::fprintf(stderr, "the loop found %u signed sectors, not 3\n", found);
    std::exit(1);
  }
  return taken;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int rounds = RoundsArgument(argc, argv, 2);
  std::string path = dir + "/boot_object_search_bench.img";
  if (!MakeImage(path)) {
    std::fprintf(stderr, "cannot make %s\n", path.c_str());
    return 1;
  }
  uint32_t cylinders = 0, heads = 0;
  std::vector<Timing> ours, loop;
  TimeSearch(path, &cylinders, &heads);  // warm the page cache for both
  for (int i = 0; i < rounds; ++i) {
    ours.push_back(TimeSearch(path, &cylinders, &heads));
    loop.push_back(TimeLoop(path, cylinders, heads));
  }
  unlink(path.c_str());
  std::printf("boot-object search, every head, 32 GiB (%u x %u tracks): %s, medians of %d\n",
              cylinders, heads, Seconds(Median(ours)).c_str(), rounds);
  std::printf("pread loop over the same sectors:                  %s\n",
              Seconds(Median(loop)).c_str());
  std::string fault;
  if (gs_Sleeps != 0) fault = "the front end waited " + std::to_string(gs_Sleeps) + " times";
  double ratio = Median(ours).wall / Median(loop).wall;
  return Verdict("boot_object_search", "pread_loop", ratio, TARGET_RATIO, fault) ? 0 : 1;
}
