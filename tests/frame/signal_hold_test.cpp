// The signals that end the console, raised while drive writes are held: they arrive only once
// the outermost hold is released and the drives' writes are in their files, and at once
// without a hold.
#include "frame/signal_hold.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "disk/write_hold.h"
#include "support/console_fixture.h"
#include "support/hard_disk.h"
#include "support/temp_image.h"

namespace {

constexpr uint32_t PROBE_LBA = 5000;
constexpr uint8_t OLD_BYTE = 0x11, NEW_BYTE = 0x5A;

// What the handler saw: the signals in the order they came, and for each the probe sector's
// first byte in the image file at that moment.
int gs_ImageFd = -1;
volatile sig_atomic_t gs_Arrived;
int gs_Signals[8];
uint8_t gs_InFile[8];

void Record(int signal) {
  uint8_t byte = 0;
  if (pread(gs_ImageFd, &byte, 1, off_t{PROBE_LBA} * 512) != 1) byte = 0;
  if (gs_Arrived < 8) {
    gs_Signals[gs_Arrived] = signal;
    gs_InFile[gs_Arrived] = byte;
  }
  gs_Arrived = gs_Arrived + 1;
}

class SignalHoldTest : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    // Filled, so that the drive holds small writes back until a sync.
    ASSERT_TRUE(AttachHardDisk(image, {100, 16, 63}));
    ASSERT_EQ(InitDrives(), 0);
    gs_ImageFd = open(image.path().c_str(), O_RDONLY);
    ASSERT_GE(gs_ImageFd, 0);
    gs_Arrived = 0;
    struct sigaction action = {};
    action.sa_handler = Record;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(SIGNALS); ++i) sigaction(SIGNALS[i], &action, &previous[i]);
    saved = gs_WriteHoldControl;
    InstallSignalHold();
  }
  void TearDown() override {
    gs_WriteHoldControl = saved;
    for (size_t i = 0; i < std::size(SIGNALS); ++i) sigaction(SIGNALS[i], &previous[i], nullptr);
    close(gs_ImageFd);
    FreeDrives();
    ConsoleFixture::TearDown();
  }
  static void WriteProbe(uint8_t value) {
    std::vector<uint8_t> sector(512, value);
    ASSERT_EQ(WriteSectors(PROBE_LBA, 1, sector.data()), 0);
  }

  static constexpr int SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
  TempImage image{100 * 16 * 63, OLD_BYTE};
  struct sigaction previous[4];
  const HoldControl* saved = nullptr;
};

TEST_F(SignalHoldTest, ASignalInNestedHoldsArrivesAfterTheLastReleaseAndTheSync) {
  for (int signal : SIGNALS) {
    SCOPED_TRACE(signal);
    gs_Arrived = 0;
    HoldDriveWrites();
    HoldDriveWrites();
    WriteProbe(NEW_BYTE);
    raise(signal);
    raise(signal);  // the same signal again while one waits: delivered once
    EXPECT_EQ(gs_Arrived, 0);
    ReleaseDriveWrites();
    EXPECT_EQ(gs_Arrived, 0) << "an inner release keeps the outer hold";
    ReleaseDriveWrites();
    ASSERT_EQ(gs_Arrived, 1);
    EXPECT_EQ(gs_Signals[0], signal);
    EXPECT_EQ(gs_InFile[0], NEW_BYTE) << "the write reached the file before the signal";
    WriteProbe(OLD_BYTE);
    HoldDriveWrites();
    ReleaseDriveWrites();
  }
}

TEST_F(SignalHoldTest, WithoutAHoldASignalArrivesAtOnceAndOtherMasksStay) {
  WriteProbe(NEW_BYTE);
  raise(SIGTERM);
  ASSERT_EQ(gs_Arrived, 1);
  EXPECT_EQ(gs_InFile[0], OLD_BYTE) << "no sync on the way";

  // Several signals held at once all arrive.
  HoldDriveWrites();
  raise(SIGHUP);
  raise(SIGINT);
  EXPECT_EQ(gs_Arrived, 1);
  ReleaseDriveWrites();
  EXPECT_EQ(gs_Arrived, 3);

  // A signal the program blocked before the hold stays blocked after it.
  sigset_t quit, before;
  sigemptyset(&quit);
  sigaddset(&quit, SIGQUIT);
  pthread_sigmask(SIG_BLOCK, &quit, &before);
  HoldDriveWrites();
  raise(SIGQUIT);
  ReleaseDriveWrites();
  EXPECT_EQ(gs_Arrived, 3);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ASSERT_EQ(gs_Arrived, 4);
  EXPECT_EQ(gs_Signals[3], SIGQUIT);
}

}  // namespace
