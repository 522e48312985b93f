// The console's host process: options, drives, front end, the program, and the end of the run.
#include "host/console_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_actions.h"
#include "batch/menu_actions.h"
#include "disk/drives.h"
#include "frame/environment.h"
#include "frame/help_about.h"
#include "host/front_end.h"
#include "host/host_options.h"
#include "host/key_script.h"
#include "host/screenshot.h"
#include "host/write_failures.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_dos_console.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"

namespace {

// The interpreter may read or change the drives' files: what the drives hold is on them first,
// and they are read afresh after it.
void LeaveForShell() {
  vpc::SyncDrives();
  vpc::ReleaseCaches();
  SuspendFrontEnd();
}

const ShellHooks FRONT_END_SHELL_HOOKS = {LeaveForShell, ResumeFrontEnd};

bool gs_Running;  // the program runs; the host still has to finish its writes
bool gs_FinishAtExit;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "korvana: %s\n", message.c_str());
  return EXIT_BAD_HOST_SETUP;
}

bool AttachDrives(const std::vector<DriveRequest>& drives, std::string& message) {
  uint8_t floppies = 0, hardDisks = 0;
  for (const DriveRequest& drive : drives) {
    bool added = drive.floppy ? vpc::AddFloppy(drive.path, drive.options.readOnly, message)
                              : vpc::AddHardDisk(drive.path, drive.options, message);
    if (!added) return false;
    uint8_t number = drive.floppy ? floppies++ : static_cast<uint8_t>(0x80 + hardDisks++);
    for (const BadSectors& bad : drive.bad) vpc::MarkBadSectors(number, bad.first, bad.count);
  }
  return true;
}

// What the user did not ask for and should know before the screen starts: drives that are
// read-only because their files cannot be written, images that cannot be locked, and drives
// the drive table has no room for.
void ReportDriveSurprises(const std::vector<DriveRequest>& drives) {
  int allFloppies = 0;
  for (const DriveRequest& drive : drives) allFloppies += drive.floppy ? 1 : 0;
  int floppies = 0;
  int disks = 0;
  std::string ignored;
  for (const DriveRequest& drive : drives) {
    int number = drive.floppy ? floppies++ : 0x80 + disks++;
    std::string reason = vpc::ReadOnlyReason(static_cast<uint8_t>(number));
    if (!reason.empty()) {
      std::fprintf(stderr,
                   "korvana: %s cannot be opened for writing (%s): drive %s is read-only, "
                   "its writes fail as write-protected\n",
                   drive.path.c_str(), reason.c_str(),
                   vpc::DriveName(static_cast<uint8_t>(number)).c_str());
    }
    std::string unlocked = vpc::UnlockedReason(static_cast<uint8_t>(number));
    if (!unlocked.empty()) {
      std::fprintf(stderr,
                   "korvana: %s cannot be locked (%s): another program may write it at the "
                   "same time\n",
                   drive.path.c_str(), unlocked.c_str());
    }
    // The drive table holds the floppies first, then as many hard disks as still fit.
    if (!drive.floppy && disks > MAX_DRIVES - allFloppies) {
      if (!ignored.empty()) ignored += ", ";
      ignored.append(drive.path)
          .append(" (")
          .append(vpc::DriveName(static_cast<uint8_t>(number)))
          .append(")");
    }
  }
  if (!ignored.empty()) {
    std::fprintf(stderr, "korvana: the program's drive table takes %d drives; ignored: %s\n",
                 MAX_DRIVES, ignored.c_str());
  }
}

// The front end the options ask for, made; null with a message when none can be.
std::unique_ptr<FrontEnd> MakeFrontEnd(const HostOptions& options, std::string& message) {
  // An action shows nothing and has no keys: a wait for one ends the run.
  if (options.batch.action != BatchAction::NONE || options.menu.Any()) {
    return MakeHeadlessFrontEnd(std::make_unique<KeyScriptReader>(
        std::make_unique<std::istringstream>(""), "the action's keys"));
  }
  bool onTerminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
  std::optional<FrontEndKind> kind = ChooseFrontEnd(options, onTerminal, message);
  if (!kind) return nullptr;
  switch (*kind) {
    case FrontEndKind::HEADLESS: {
      std::unique_ptr<KeyScriptReader> script = OpenKeyScript(options.keys, &message);
      if (script == nullptr) return nullptr;
      return MakeHeadlessFrontEnd(std::move(script));
    }
    case FrontEndKind::WINDOW:
      return MakeWindowFrontEnd();
    case FrontEndKind::TERMINAL:
      break;
  }
  return MakeTerminalFrontEnd();
}

// The path of the first hard disk or floppy the host attached, and whether that drive is
// read-only; both left as they are when there is none.
void FirstDrive(const HostOptions& options, bool floppy, std::string& path, bool& readOnly) {
  for (const DriveRequest& drive : options.drives) {
    if (drive.floppy != floppy) continue;
    path = drive.path;
    readOnly = drive.options.readOnly || !vpc::ReadOnlyReason(floppy ? 0x00 : 0x80).empty();
    return;
  }
}

// The menu request with the first hard disk and floppy the host attached.
MenuRequest MenuRequestFor(const HostOptions& options) {
  MenuRequest request = options.menu;
  request.undoFile = options.batch.undoFile;  // one --undo-file for every writing action
  FirstDrive(options, false, request.diskPath, request.diskReadOnly);
  FirstDrive(options, true, request.floppyPath, request.floppyReadOnly);
  return request;
}

void AttachDevices() {
  vpc::AttachVideo();
  vpc::AttachKeyboard();
  vpc::AttachClock();
  vpc::AttachDosConsole();
}

// The end of a run, however the program ends: the final screenshot, the front end stopped, the
// drives' writes synced, and every write that failed reported.
void FinishRun() {
  if (!gs_Running) return;
  gs_Running = false;
  StopFrontEnd();
  gs_ShellHooks = nullptr;
  vpc::SyncDrives();
  std::vector<std::string> failures = vpc::SyncFailures();
  for (const std::string& failure : failures)
    std::fprintf(stderr, "korvana: %s\n", failure.c_str());
  if (!failures.empty()) NoteWriteFailure();
}

// A program that ends through exit() still gets its writes finished; a failed one changes the
// exit status, which only _Exit can do from here.
void FinishAtExit() {
  if (!gs_Running) return;
  FinishRun();
  if (WriteFailed()) {
    std::fflush(nullptr);
    std::_Exit(EXIT_WRITE_FAILED);
  }
}

}  // namespace

int RunConsoleHost(int argc, char** argv, ProgramEntry program) {
  HostOptions options;
  std::string message;
  if (!ParseHostOptions(argc, argv, options, message)) {
    return Refuse(message + " (korvana --help lists the host options)");
  }
  if (options.help) {
    std::fputs(HostOptionsHelp().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("korvana %s\n", VERSION_TEXT);
    return 0;
  }
  gs_Language = options.language.value_or(
      LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
  vpc::Reset();
  ForgetWriteFailures();
  if (!AttachDrives(options.drives, message)) {
    vpc::RemoveDrives();
    return Refuse(message);
  }
  std::string refusal = options.screenshot.empty() ? "" : ScreenshotRefusal(options.screenshot);
  if (!refusal.empty()) {
    vpc::RemoveDrives();
    return Refuse(refusal);
  }
  std::unique_ptr<FrontEnd> frontEnd = MakeFrontEnd(options, message);
  if (frontEnd == nullptr) {
    vpc::RemoveDrives();
    return Refuse(message);
  }
  ReportDriveSurprises(options.drives);
  if (!gs_FinishAtExit) {
    std::atexit(FinishAtExit);
    gs_FinishAtExit = true;
  }
  AttachDevices();
  if (!StartFrontEnd(std::move(frontEnd), options.screenshot, message)) {
    vpc::RemoveDrives();
    return Refuse(message);
  }
  gs_ShellHooks = &FRONT_END_SHELL_HOOKS;
  gs_Running = true;
  std::vector<char*> arguments{argv[0]};
  for (std::string& argument : options.programArguments) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  int status;
  if (options.batch.action != BatchAction::NONE) {
    BatchRequest request = options.batch;
    FirstDrive(options, false, request.diskPath, request.readOnly);
    status = RunBatchAction(request);
  } else if (options.menu.Any()) {
    status = RunMenuAction(MenuRequestFor(options));
  } else {
    status = program(static_cast<int>(arguments.size() - 1), arguments.data());
  }
  FinishRun();
  if (options.drives.empty() && status != 0 && !options.menu.Any()) {
    std::fputs(
        "korvana: no drive was given: add a disk image or a block device with --disk FILE,"
        " a floppy image with --floppy FILE (korvana --help lists the host options)\n",
        stderr);
  }
  vpc::RemoveDrives();
  return StatusAfterWrites(status);
}
