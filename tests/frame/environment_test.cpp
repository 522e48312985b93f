/*
 * Runs the console's start and end against virtual drives and a swap filter, and its shell command
 * against small scripts. The filter tests set up interrupt 13h before InitEnvironment, since that
 * call already asks for the filter's state, and then check the control calls made. The shell tests
 * queue keys, call DosShell or GetKey, and check the result and the state of the console
 * afterwards; in most of them a mark file proves that the script ran.
 */
#include "frame/environment.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bios/keyboard.h"
#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "disk/sector_tools.h"
#include "dos/dos_files.h"
#include "dos/swap_filter_switch.h"
#include "platform/pc.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_swap_filter.h"
#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "support/temp_image.h"
#include "ui/console_input.h"
#include "ui/console_output.h"

namespace {

// Tests run in parallel processes: each gets files of its own.
std::string UniqueName() {
  // There is a current test only while one runs, so call this from SetUp or a test body, not from
  // a static initialiser.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(test->test_suite_name()) + "." + test->name();
}

class EnvironmentTest : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    std::string message;
    ASSERT_TRUE(vpc::AddHardDisk(first.path(), {}, message)) << message;
    ASSERT_TRUE(vpc::AddHardDisk(second.path(), {}, message)) << message;
  }
  void TearDown() override {
    FreeDrives();
    ConsoleFixture::TearDown();
  }
  // A file operation of each kind the console uses.
  void UseFiles() {
    std::string path = ::testing::TempDir() + UniqueName() + ".bin";
    // Open, put, close and delete run once each; one more call here would change the control list
    // the filter test expects.
    std::FILE* f = FileOpen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FilePutc('x', f), 'x');
    EXPECT_EQ(FileClose(f), 0);
    EXPECT_EQ(FileDelete(path.c_str()), 0);
  }

  // The two fills differ so that the first byte of a sector tells which image answered a read.
  TempImage first{20160, 0x11};
  TempImage second{20160, 0x22};
};

uint8_t FirstByteOfHardDisk1() {
  // Zeroed, so a read that fills nothing gives 0, which matches neither image.
  uint8_t sector[512] = {};
  EXPECT_EQ(HardDisk(1)->ops->readLba(HardDisk(1), 0, 1, sector), 0);
  return sector[0];
}

TEST_F(EnvironmentTest, FilterOnAtStartIsOffForTheDisksAndOnForFiles) {
  vpc::InstallSwapFilter(0x81, true);
  ASSERT_EQ(InitEnvironment(), 0);
  // 1 stands for a filter found on at the start, 0 for one found off and -1 for none; the tests
  // below check the other two.
  EXPECT_EQ(gs_SwapFilter, 1);
  EXPECT_FALSE(vpc::SwapFilterOn());
  EXPECT_EQ(FirstByteOfHardDisk1(), 0x11);  // the real drive 80h, not the exchanged one
  UseFiles();
  // Each of the four file operations: query, on, back to off.
  std::vector<uint8_t> expected = {0xFE, 0x00};
  // With the query and the switch-off of the start this makes 2 + 4 * 3 = 14 control codes.
  for (int i = 0; i < 4; ++i) {
    for (uint8_t control : {0xFE, 0x01, 0x00}) expected.push_back(control);
  }
  // Compared before the cleanup, which switches the filter on again.
  EXPECT_EQ(vpc::SwapFilterControls(), expected);
  EXPECT_FALSE(vpc::SwapFilterOn());
  CleanupEnvironment();
  EXPECT_TRUE(vpc::SwapFilterOn());
  EXPECT_EQ(gs_GraphicsOn, 0);
}

TEST_F(EnvironmentTest, FilterOffAtStartIsNeverSwitched) {
  vpc::InstallSwapFilter(0x81, false);
  ASSERT_EQ(InitEnvironment(), 0);
  EXPECT_EQ(gs_SwapFilter, 0);
  UseFiles();
  CleanupEnvironment();
  // The one query comes from the start; neither the file operations nor the cleanup may add a
  // code.
  EXPECT_EQ(vpc::SwapFilterControls(), std::vector<uint8_t>{0xFE});
}

TEST_F(EnvironmentTest, CopiesShowTheirProgressOnTheMessageLine) {
  ASSERT_EQ(InitEnvironment(), 0);
  EXPECT_EQ(CopySectors(HardDisk(1), 0, 1000, 30), 0);
  // The row is read after the copy has returned, so the finished progress line has to stay on the
  // screen.
  EXPECT_NE(Row(23).find("已 完 成 --->"), std::string::npos) << Row(23);
  EXPECT_NE(Row(23).find("100.00%"), std::string::npos) << Row(23);
  CleanupEnvironment();
}

int gs_ControlCalls;
FarPtr gs_Bios;

void CountControlCalls(RegisterBlock& regs, SegmentBlock& sregs) {
  // Adds 1 for a call with AH = D0h and 0 for others, then passes every call on so that the disks
  // keep working.
  gs_ControlCalls += regs.ah == 0xD0;
  CallHandler(gs_Bios, &regs, &sregs);
}

TEST_F(EnvironmentTest, WithoutAFilterOnlyTheQueryIsMade) {
  gs_ControlCalls = 0;
  // Saved before the counting handler goes in; afterwards the vector would lead back to that
  // handler and the call would never end.
  gs_Bios = GetVector(0x13);
  vpc::InstallHandler(0x13, CountControlCalls);
  ASSERT_EQ(InitEnvironment(), 0);
  EXPECT_EQ(gs_SwapFilter, -1);
  UseFiles();
  CleanupEnvironment();
  EXPECT_EQ(gs_ControlCalls, 1);
}

// The shell: a command interpreter that leaves a mark, so the test sees it ran.
class DosShellTest : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    mark = ::testing::TempDir() + UniqueName() + ".ran";
    // Ran() only looks whether the file exists, so a mark left by an earlier run would pass for
    // this one.
    std::remove(mark.c_str());
    shell = ::testing::TempDir() + UniqueName() + ".sh";
    // The unnamed stream closes at the end of the statement, so the script is complete on disk
    // before it is run.
    std::ofstream(shell) << "#!/bin/sh\ntouch '" << mark << "'\n";
    std::string chmod = "chmod +x '" + shell + "'";
    ASSERT_EQ(std::system(chmod.c_str()), 0);
    setenv("COMSPEC", shell.c_str(), 1);
    SetHotKey(
        0x3F00, [] { DosShell(); }, true);
    // Colour, text and cursor are set to known values here for the tests to find again after the
    // shell.
    SetColor(0x1E);
    c_printf_at(5, 5, "before the shell");
    MoveTo(7, 9);
  }
  void TearDown() override {
    unsetenv("COMSPEC");
    ConsoleFixture::TearDown();
  }
  bool Ran() const { return std::ifstream(mark).good(); }
  std::string mark, shell;
};

TEST_F(DosShellTest, YesRunsTheInterpreterAndComesBackToTheSameScreen) {
  ScreenShot before = Now();
  Keys({'y'});
  EXPECT_EQ(DosShell(), 0);
  EXPECT_TRUE(Ran());
  EXPECT_EQ(gs_GraphicsOn, 1);
  // Row 5 is compared first because its text makes a readable failure; the memcmp after it covers
  // every cell.
  EXPECT_EQ(Now().Row(5), before.Row(5));
  EXPECT_EQ(std::memcmp(Now().cells, before.cells, sizeof before.cells), 0);
  EXPECT_EQ(GetColor(), 0x1E);
}

TEST_F(DosShellTest, NoAndASecondF5DoNothing) {
  ScreenShot before = Now();
  // F5 on the question itself is swallowed by the guard; N declines.
  Keys({0x3F00, 'n'});
  EXPECT_EQ(DosShell(), 0);
  EXPECT_FALSE(Ran());
  EXPECT_EQ(std::memcmp(Now().cells, before.cells, sizeof before.cells), 0);
  EXPECT_EQ(GetColor(), 0x1E);
}

TEST_F(DosShellTest, F5WhileWaitingForAKeyOpensTheQuestionAndTheWaitGoesOn) {
  int x = 0, y = 0;
  // F5 opens the question from inside GetKey, 'y' answers it, and 'k' is left for the wait that
  // was interrupted.
  Keys({0x3F00, 'y', 'k'});
  EXPECT_EQ(GetKey(), 'k');
  EXPECT_TRUE(Ran());
  GetXY(&x, &y);
  // MoveTo counts from 1 and GetXY from 0: the 7, 9 of SetUp come back as 6, 8.
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 8);
}

// The shell's standard output follows the line that says how to come back, on a line of its own.
TEST_F(DosShellTest, TheInterpretersOutputStartsOnALineOfItsOwn) {
  // Rewriting the file keeps the execute permission SetUp gave it. This script leaves no mark, so
  // Ran() is no use here.
  std::ofstream(shell) << "#!/bin/sh\necho prompt\n";
  Keys({'y'});
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DosShell(), 0);
  // The capture works on the file descriptor, so it holds the child's output as well as the
  // program's own.
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("type 'exit' to go back to Korvana\nprompt\n"), std::string::npos) << out;
}

// With SIGCHLD ignored the system reaps the interpreter itself, so its status is lost; the wait
// must end all the same (the alarm ends a test that hangs).
TEST_F(DosShellTest, AnIgnoredSigchldDoesNotHangTheWait) {
  struct sigaction ignore = {}, old;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGCHLD, &ignore, &old);
  alarm(20);
  Keys({'y'});
  // The result is -1 because the status is lost, although the interpreter did run, as the mark
  // shows.
  EXPECT_EQ(DosShell(), -1);
  alarm(0);
  sigaction(SIGCHLD, &old, nullptr);
  EXPECT_TRUE(Ran());
  EXPECT_EQ(gs_GraphicsOn, 1);
}

// No interpreter to run: an error box says so and the console comes back as it was.
TEST_F(DosShellTest, WithoutAnInterpreterAnErrorBoxSaysSo) {
  const char* shellVariable = std::getenv("SHELL");
  // Copied because the setenv and unsetenv calls below may invalidate the text getenv points to.
  std::string saved = shellVariable ? shellVariable : "";
  struct Case {
    const char* comspec;  // null: unset
    const char* shell;
  };
  // The second row shows that a COMSPEC naming nothing fails even when SHELL is usable.
  const Case cases[] = {
      {nullptr, nullptr},
      {"/no/such/interpreter", "/bin/sh"},
      {"no-such-interpreter-in-path", nullptr},
      {nullptr, "/tmp"},  // a directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.comspec ? c.comspec : "-") + " " + (c.shell ? c.shell : "-"));
    if (c.comspec)
      setenv("COMSPEC", c.comspec, 1);
    else
      unsetenv("COMSPEC");
    if (c.shell)
      setenv("SHELL", c.shell, 1);
    else
      unsetenv("SHELL");
    ScreenShot before = Now();
    // Shots pile up over the cases, so each one counts from here: the question and the error box
    // make two more.
    size_t shots = Shots().size();
    Keys({'y', ' '});
    EXPECT_EQ(DosShell(), -1);
    ASSERT_EQ(Shots().size(), shots + 2);
    EXPECT_NE(Shots().back().Row(12).find("找 不 到 命 令 解 譯 器 ！"), std::string::npos)
        << Shots().back().Row(12);
    EXPECT_EQ(gs_GraphicsOn, 1);
    EXPECT_EQ(std::memcmp(Now().cells, before.cells, sizeof before.cells), 0);
    EXPECT_EQ(GetColor(), 0x1E);
  }
  if (!saved.empty()) setenv("SHELL", saved.c_str(), 1);
}

}  // namespace
