// The console's host command line: the options that set up the virtual PC, and the program's own
// options, which pass through in order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/batch_actions.h"
#include "batch/menu_actions.h"
#include "platform/virtual/virtual_disk.h"
#include "text/texts.h"

// Sectors first .. first + count - 1 of a drive fail every read, write and verify.
struct BadSectors {
  uint64_t first;
  uint64_t count;
};

struct DriveRequest {
  bool floppy = false;
  std::string path;
  vpc::DiskOptions options;  // of a floppy, only readOnly counts
  std::vector<BadSectors> bad;
};

struct HostOptions {
  std::vector<DriveRequest> drives;           // in command-line order
  std::vector<std::string> programArguments;  // without the program name
  bool help = false;
  bool version = false;             // --version: the name and version, nothing else
  std::optional<uint8_t> language;  // --lang: LANGUAGE_ZH or LANGUAGE_EN; none: the locale's
  bool window = false;              // --window: the SDL window front end
  std::string keys;                 // --keys FILE: headless, the keys come from the script FILE
  std::string screenshot;           // --screenshot FILE: the screen when the program ends
  BatchRequest batch;  // --dump, --json, --apply, --format: an action in place of the screens
  MenuRequest menu;    // the boot menu actions, run instead of the program
};

// Reads argv[1..argc-1]. False, with a message, for an unknown "--" option, an option without its
// argument, a bad geometry or sector range, a drive option that no drive follows, or --window with
// --keys, two actions, an action with program options or a front end, a boot menu option that no
// menu action uses, or --no-wipe and --undo-file without an action that writes. Parsing stops at
// "--help" and "--version".
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options,
                      std::string& message);

// The language of a locale given as the variables LC_ALL, LC_MESSAGES and LANG (null: unset),
// the first one set deciding: Chinese for zh_*, C, POSIX or none, English for any other.
uint8_t LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The text of --help.
std::string HostOptionsHelp();
