#include "frame/environment.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bios/swap_control.h"
#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "disk/sector_tools.h"
#include "dos/swap_filter_switch.h"
#include "frame/error_messages.h"
#include "frame/exit.h"
#include "frame/signal_hold.h"
#include "partition/partition_save.h"
#include "platform/pc.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/save_stack.h"

extern char** environ;

const ShellHooks* gs_ShellHooks;

namespace {

constexpr uint8_t INT_BREAK = 0x23;
constexpr uint8_t INT_CRITICAL_ERROR = 0x24;

bool gs_CriticalSaved;
FarPtr gs_SavedCriticalVector;
bool gs_BreakExits = true;
bool gs_InShell;

// DOS asks what to do about a failed device call: ignore, so the call fails back to the program.
void CriticalErrorHandler(RegisterBlock& regs, SegmentBlock&) {
  regs.al = 0;
}

void BreakHandler(RegisterBlock&, SegmentBlock&) {
  if (gs_BreakExits) ExitProgram();
}

void ProbeDisplay() {
  RegisterBlock regs = {};
  regs.ah = 0x91;
  CallInterrupt(0x10, &regs, nullptr);
  if (regs.ah != 0x91 && !(regs.dh & 0x80)) std::printf("%cIA", 0x1B);
}

void InstallCriticalErrorHandler() {
  gs_SavedCriticalVector = GetVector(INT_CRITICAL_ERROR);
  gs_CriticalSaved = true;
  SetVector(INT_CRITICAL_ERROR, InterruptEntry(CriticalErrorHandler));
}

void RestoreCriticalErrorHandler() {
  if (!gs_CriticalSaved) return;
  SetVector(INT_CRITICAL_ERROR, gs_SavedCriticalVector);
  gs_CriticalSaved = false;
}

// Where long copies show how far they are: the message line and the console's printing.
const CopyProgress CONSOLE_COPY_PROGRESS = {
    [](const char* text) { ShowMessageLine("%s", text); },
    [](int column, int row, const char* text) { c_printf_at(column, row, "%s", text); },
    [](const char* text) { c_printf("%s", text); },
};

// The partition save writes its tables with Ctrl-Break ignored.
const HoldControl BREAK_CONTROL = {SetBreakIgnore, SetBreakExit};

void ForEachDriveFromLast(int (*DriveOps::*slot)(DriveInfo*)) {
  for (int i = gs_FloppyCount + gs_HardDiskCount - 1; i >= 0; --i) {
    DriveInfo* d = &gs_DriveTable[i];
    (d->ops->*slot)(d);
  }
}

// Whether path names a program that can be run: a file with execute permission, found in PATH
// unless the name has a slash, as posix_spawnp finds it.
bool Runnable(const std::string& path) {
  auto executable = [](const std::string& file) {
    struct stat info;
    return stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(file.c_str(), X_OK) == 0;
  };
  if (path.find('/') != std::string::npos) return executable(path);
  const char* search = std::getenv("PATH");
  std::string directories = search != nullptr ? search : "/bin:/usr/bin";
  size_t start = 0;
  for (;;) {
    size_t end = directories.find(':', start);
    std::string directory = directories.substr(start, end - start);
    if (executable((directory.empty() ? "." : directory) + "/" + path)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// The command interpreter to run, COMSPEC else SHELL; null when neither names one that can run.
const char* Interpreter() {
  const char* path = std::getenv("COMSPEC");
  if (path == nullptr || *path == 0) path = std::getenv("SHELL");
  if (path == nullptr || *path == 0 || !Runnable(path)) return nullptr;
  return path;
}

// The interpreter runs as a child with the terminal; like a DOS program waiting for EXEC, the
// console ignores the interrupt keys meanwhile. False when it could not be started; *result is
// its exit status, -1 when it did not exit normally or its status was lost (with SIGCHLD
// ignored, the system reaps the child itself and waitpid finds none).
bool RunInterpreter(const char* path, int* result) {
  struct sigaction ignore = {}, oldInt, oldQuit;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  char* argv[] = {const_cast<char*>(path), nullptr};
  pid_t child;
  *result = -1;
  std::fflush(stdout);
  bool started = posix_spawnp(&child, path, nullptr, nullptr, argv, environ) == 0;
  if (started) {
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited == child && WIFEXITED(status)) *result = WEXITSTATUS(status);
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return started;
}

// What the console sets up of the machine while it has it: the display probed, its own critical
// error and Ctrl-Break handlers, the swap filter off, the graphics screen; handed back to DOS
// when the console ends or goes to the shell. At the start, the swap filter is looked for first.
void TakeMachine(bool atStart) {
  ProbeDisplay();
  InstallCriticalErrorHandler();
  SetBreakExit();
  if (atStart) SwapFilterProbe();
  SwapFilterSet(SWAP_OFF);
  ScreenStart();
}

void HandBackMachine() {
  ScreenStop();
  SwapFilterSet(SWAP_ON);
  RestoreCriticalErrorHandler();
}

// One visit to the shell at a time, from its question to its last message: the screen and
// colour that it found are put back when asked.
class ShellVisit {
 public:
  ShellVisit() : color_(GetColor()) {
    gs_InShell = true;
    SaveScreen();
  }
  ~ShellVisit() { gs_InShell = false; }
  ShellVisit(const ShellVisit&) = delete;
  ShellVisit& operator=(const ShellVisit&) = delete;

  void PutBack() const {
    RestoreScreen();
    SetColor(color_);
  }

 private:
  uint8_t color_;
};

}  // namespace

void SetBreakExit() {
  gs_BreakExits = true;
  SetVector(INT_BREAK, InterruptEntry(BreakHandler));
}

void SetBreakIgnore() {
  gs_BreakExits = false;
}

int InitEnvironment() {
  TakeMachine(true);
  gs_CopyProgress = &CONSOLE_COPY_PROGRESS;
  gs_BreakControl = &BREAK_CONTROL;
  InstallSignalHold();
  if (InitDrives() != 0) {
    ShowError(ERR_NO_MEMORY);
    return -1;
  }
  ForEachDriveFromLast(&DriveOps::open);
  return 0;
}

void CleanupEnvironment() {
  if (gs_DriveTable != nullptr) ForEachDriveFromLast(&DriveOps::close);
  HandBackMachine();
}

int DosShell() {
  if (gs_InShell) return 0;
  ShellVisit visit;
  if (!AskYesNo(BOX_DIALOGUE, Text(FRAME_SHELL_QUESTION))) {
    visit.PutBack();
    return 0;
  }
  const char* interpreter = Interpreter();
  if (interpreter == nullptr) {
    ErrorBox(Text(FRAME_NO_INTERPRETER));
    visit.PutBack();
    return -1;
  }
  HandBackMachine();
  if (gs_ShellHooks != nullptr) gs_ShellHooks->leave();
  std::printf("type 'exit' to go back to Korvana\n");
  int result;
  bool ran = RunInterpreter(interpreter, &result);
  if (gs_ShellHooks != nullptr) gs_ShellHooks->back();
  TakeMachine(false);
  visit.PutBack();
  if (!ran) {
    ErrorBox(Text(FRAME_NO_INTERPRETER));
    return -1;
  }
  return result;
}
