#include "host/console_host.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/environment.h"
#include "host/front_end.h"
#include "host/host_options.h"
#include "host/key_script.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_dos_console.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"

namespace {

const ShellHooks FRONT_END_SHELL_HOOKS = {SuspendFrontEnd, ResumeFrontEnd};

int Refuse(const std::string& message) {
  std::fprintf(stderr, "korvana: %s\n", message.c_str());
  return EXIT_BAD_HOST_SETUP;
}

bool AttachDrives(const std::vector<DriveRequest>& drives, std::string& message) {
  for (const DriveRequest& drive : drives) {
    bool added = drive.floppy ? vpc::AddFloppy(drive.path, drive.options.readOnly, message)
                              : vpc::AddHardDisk(drive.path, drive.options, message);
    if (!added) return false;
  }
  return true;
}

// The front end the options ask for, made; null with a message when none can be.
std::unique_ptr<FrontEnd> MakeFrontEnd(const HostOptions& options, std::string& message) {
  bool onTerminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
  std::optional<FrontEndKind> kind = ChooseFrontEnd(options, onTerminal, message);
  if (!kind) return nullptr;
  switch (*kind) {
    case FrontEndKind::HEADLESS: {
      std::optional<KeyScript> script = LoadKeyScript(options.keys, &message);
      if (!script) return nullptr;
      return MakeHeadlessFrontEnd(std::move(*script));
    }
    case FrontEndKind::WINDOW:
      return MakeWindowFrontEnd();
    case FrontEndKind::TERMINAL:
      break;
  }
  return MakeTerminalFrontEnd();
}

void AttachDevices() {
  vpc::AttachVideo();
  vpc::AttachKeyboard();
  vpc::AttachClock();
  vpc::AttachDosConsole();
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
  vpc::Reset();
  if (!AttachDrives(options.drives, message)) return Refuse(message);
  std::unique_ptr<FrontEnd> frontEnd = MakeFrontEnd(options, message);
  if (frontEnd == nullptr) {
    vpc::RemoveDrives();
    return Refuse(message);
  }
  AttachDevices();
  if (!StartFrontEnd(std::move(frontEnd), options.screenshot, message)) {
    vpc::RemoveDrives();
    return Refuse(message);
  }
  gs_ShellHooks = &FRONT_END_SHELL_HOOKS;
  std::vector<char*> arguments{argv[0]};
  for (std::string& argument : options.programArguments) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  int status = program(static_cast<int>(arguments.size() - 1), arguments.data());
  StopFrontEnd();
  gs_ShellHooks = nullptr;
  vpc::RemoveDrives();
  return status;
}
