// The console on the host: the virtual PC is set up from the host options, then the program runs
// with its own options.
#include <cstdio>
#include <string>
#include <vector>

#include "frame/entry.h"
#include "host/host_options.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"

namespace {

constexpr int EXIT_BAD_HOST_SETUP = 2;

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

}  // namespace

int main(int argc, char** argv) {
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
  std::vector<char*> arguments{argv[0]};
  for (std::string& argument : options.programArguments) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  int status = ProgramMain(static_cast<int>(arguments.size() - 1), arguments.data());
  vpc::RemoveDrives();
  return status;
}
