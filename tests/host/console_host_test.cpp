// The end of a run as the host makes it: drive writes synced before a key wait and at the end,
// and a sync that failed reported and turned into the exit status, however the program ends.
#include "host/console_host.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/write_failures.h"
#include "platform/pc.h"
#include "platform/virtual/virtual_disk.h"
#include "support/temp_image.h"

namespace {

// BIOS number of the first hard disk, which the single --disk that Run passes becomes.
constexpr uint8_t HD0 = 0x80;

uint8_t gs_Sector[512];

// Writes one sector through INT 13h function 03h: AL = 1 sector, CX = 0001h for cylinder 0 and
// sector 1, DH = 0 for the head. The result is the BIOS status in AH, 0 when the write was taken.
// A failing sync does not show here, because it comes later.
uint8_t WriteFirstSector() {
  RegisterBlock regs = {};
  SegmentBlock sregs;
  SnapSegments(&sregs);
  FarPtr buffer = FarOf(gs_Sector);
  regs.ax = 0x0301;
  regs.cx = 0x0001;
  regs.dx = HD0;
  regs.bx = buffer.offset;
  sregs.es = buffer.segment;
  CallInterrupt(0x13, &regs, &sregs);
  return regs.ah;
}

// With AH = 0, INT 16h waits for a key. The script's single "key x" answers it, so a program can
// call this once per run.
uint16_t ReadKey() {
  RegisterBlock regs = {};
  CallInterrupt(0x16, &regs, nullptr);
  return regs.ax;
}

// What the program saw after its key wait.
size_t gs_FailuresAfterWait;

// The failures are counted before returning, so a count of 1 can only come from a sync made at the
// key wait. Syncs are then let through again, which leaves the recorded failure as the one reason
// for a bad exit status. 99 sets a failed write apart from it.
int WriteWaitAndReturn(int, char**) {
  vpc::FailSyncs(HD0, EIO);
  if (WriteFirstSector() != 0) return 99;
  ReadKey();
  gs_FailuresAfterWait = vpc::SyncFailures().size();
  vpc::FailSyncs(HD0, 0);
  return 0;
}

// Leaves through std::exit, so control never comes back to RunConsoleHost and the status 0 given
// here has to be replaced on the way out.
int WriteAndExit(int, char**) {
  vpc::FailSyncs(HD0, EIO);
  WriteFirstSector();
  std::exit(0);
}

int WriteAndReturn(int, char**) {
  WriteFirstSector();
  return 0;
}

class ConsoleHost : public ::testing::Test {
 protected:
  ConsoleHost() : image_(16 * 63 * 2), script_(image_.path() + ".keys") {
    std::ofstream(script_) << "key x\n";
  }
  ~ConsoleHost() override { std::remove(script_.c_str()); }

  int Run(ProgramEntry program) {
    std::vector<std::string> words = {"korvana", "--keys", script_, "--disk", image_.path()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return RunConsoleHost(static_cast<int>(words.size()), argv.data(), program);
  }

  // Must stay declared before script_, whose initializer takes its path from this image.
  TempImage image_;
  std::string script_;
};

TEST_F(ConsoleHost, SyncFailedAtAKeyWaitFailsTheRun) {
  gs_FailuresAfterWait = 0;
  ::testing::internal::CaptureStderr();
  int status = Run(WriteWaitAndReturn);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(gs_FailuresAfterWait, 1u) << "synced before the program waited";
  EXPECT_EQ(status, EXIT_WRITE_FAILED);
  EXPECT_NE(err.find("korvana: the writes to " + image_.path() + " may not have reached it"),
            std::string::npos)
      << err;
}

TEST_F(ConsoleHost, SyncFailedAtTheEndFailsTheRun) {
  // The program ends the process, so it runs in a death test's child. The failure recorded there
  // does not reach this process, where the next run has to return 0 and print nothing.
  EXPECT_EXIT(Run(WriteAndExit), ::testing::ExitedWithCode(EXIT_WRITE_FAILED),
              "the writes to .* may not have reached it");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(WriteAndReturn), 0) << "a new run starts with no failure on record";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
