// The console's host command line: the options that set up the virtual PC, and the program's own
// options, which pass through in order.
#pragma once

#include <string>
#include <vector>

#include "platform/virtual/virtual_disk.h"

struct DriveRequest {
  bool floppy = false;
  std::string path;
  vpc::DiskOptions options;  // of a floppy, only readOnly counts
};

struct HostOptions {
  std::vector<DriveRequest> drives;           // in command-line order
  std::vector<std::string> programArguments;  // without the program name
  bool help = false;
};

// Reads argv[1..argc-1]. False, with a message, for an unknown "--" option, an option without its
// argument, a bad geometry or a drive option that no drive follows. Parsing stops at "--help".
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options,
                      std::string& message);

// The text of --help.
std::string HostOptionsHelp();
