// The whole-disk surface test of a 2 GiB image (written out, not sparse, so that every verify
// reads the medium) against `dd bs=32256 iflag=direct` reading the same tracks, side by side;
// prints both times and their ratio. The test runs with the screen drawn and the keyboard fed
// the way the terminal front end feeds it, whose idle waits must not slow the test down: a wait
// of the front end during the test misses the target.
//
//   surface_test_bench [DIRECTORY [ROUNDS]]
#include <fcntl.h>
#include <poll.h>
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
#include "disk/drives.h"
#include "host/front_end_waits.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_dos_console.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"
#include "surface/surface_test.h"
#include "text/texts.h"
#include "ui/console_output.h"

namespace {

constexpr uint64_t IMAGE_BYTES = 2ull << 30;
constexpr uint32_t TRACK_BYTES = 63 * 512;
constexpr double TARGET_RATIO = 1.2;

bool MakeImage(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<uint8_t> block(1 << 20);
  uint32_t x = 12345;
  for (uint64_t done = 0; done < IMAGE_BYTES; done += block.size()) {
    for (uint8_t& b : block) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
    if (pwrite(fd, block.data(), block.size(), static_cast<off_t>(done)) !=
        static_cast<ssize_t>(block.size())) {
      close(fd);
      return false;
    }
  }
  bool synced = fdatasync(fd) == 0;
  close(fd);
  return synced;
}

// The terminal front end's turn, with a user who answers each box as soon as the program waits
// for it: time passes, and the program waits as long as the front end would let it.
LiveWaits gs_Waits;
std::deque<uint16_t> gs_Keys;
uint64_t gs_Sleeps;  // waits of the front end while the program was at work
int gs_EmptyTurns;   // turns after the last key
// Turns after the last key after which the program is taken to wait for one.
constexpr int STUCK_TURNS = 100;

bool BoxAsks() {
  std::string screen;
  for (const auto& row : ScreenCells) {
    for (uint16_t cell : row) screen += static_cast<char>(cell & 0xFF);
  }
  return screen.find(Text(UI_YES_NO_BUTTONS)) != std::string::npos ||
         screen.find(Text(UI_ANY_KEY_LINE)) != std::string::npos;
}

void TerminalTurn(vpc::KeyWait why) {
  gs_Waits.PassTime();
  int timeout = gs_Waits.Timeout(why);
  bool read = why == vpc::KeyWait::READ;
  // A program that waits for a key the script does not have would wait for ever: the run fails.
  if (gs_Keys.empty() && (read || timeout > 0 || ++gs_EmptyTurns > STUCK_TURNS)) {
    std::fprintf(stderr, "the surface test waits for a key after the bench's last one\n");
    std::exit(1);
  }
  // A program that reads a key gets the next one, as does a waiting program (a poll right after
  // the last) with a question on the screen; the polls of the box's own flush of the keyboard
  // come after drawing, and get none.
  if (read || (timeout > 0 && BoxAsks())) {
    vpc::PushKey(gs_Keys.front());
    gs_Keys.pop_front();
  } else if (timeout > 0) {
    ++gs_Sleeps;
    poll(nullptr, 0, timeout);
  }
  gs_Waits.Returned();
}

Timing TimeSurfaceTest(const std::string& path, uint32_t* tracks) {
  vpc::Reset();
  vpc::AttachVideo();
  vpc::AttachKeyboard();
  vpc::AttachClock();
  vpc::AttachDosConsole();
  AttachImage(path);
  ScreenStart();
  DriveInfo* d = HardDisk(1);
  *tracks = (d->lastCylinder + 1) * (d->lastHead + 1);
  gs_Keys = {'y', 'n', 0x0D};  // test, no report file, the result box
  gs_EmptyTurns = 0;
  gs_Waits.Restart();
  vpc::SetKeySource(TerminalTurn);
  Stopwatch watch;
  SurfaceTest(0, d->lastCylinder, gs_SafeAreaTable);
  Timing taken = watch.Elapsed();
  vpc::SetKeySource(nullptr);
  ScreenStop();
  bool clean = SafeAreaCount(gs_SafeAreaTable) == 1 && gs_Keys.empty();
  FreeDrives();
  vpc::RemoveDrives();
  if (!clean) {
    std::fprintf(stderr, "the surface test did not find the image clean\n");
    std::exit(1);
  }
  return taken;
}

Timing TimeDd(const std::string& path, uint32_t tracks) {
  std::string command = "dd if='" + path + "' of=/dev/null bs=" + std::to_string(TRACK_BYTES) +
                        " iflag=direct count=" + std::to_string(tracks) + " status=none";
  return TimeCommand(command);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int rounds = RoundsArgument(argc, argv, 2);
  std::string path = dir + "/surface_test_bench.img";
  if (!MakeImage(path)) {
    unlink(path.c_str());
    std::fprintf(stderr, "cannot make %s\n", path.c_str());
    return 1;
  }
  uint32_t tracks = 0;
  std::vector<Timing> ours, dd;
  for (int i = 0; i < rounds; ++i) {
    ours.push_back(TimeSurfaceTest(path, &tracks));
    dd.push_back(TimeDd(path, tracks));
  }
  unlink(path.c_str());
  std::printf("surface test, whole 2 GiB disk, %u tracks: %s, medians of %d\n", tracks,
              Seconds(Median(ours)).c_str(), rounds);
  std::printf("dd bs=%u iflag=direct, the same tracks:    %s\n", TRACK_BYTES,
              Seconds(Median(dd)).c_str());
  std::string fault;
  if (gs_Sleeps != 0) fault = "the front end waited " + std::to_string(gs_Sleeps) + " times";
  double ratio = Median(ours).wall / Median(dd).wall;
  return Verdict("surface_test", "dd_iflag=direct", ratio, TARGET_RATIO, fault) ? 0 : 1;
}
