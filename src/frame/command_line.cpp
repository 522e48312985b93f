/*
 * Turns the arguments into flags and the flags into one action. ScanCommandLine fills a
 * CommandLine, and Action tests its flags in a fixed order, so "/mbr /?" shows the help and
 * rebuilds nothing.
 */
#include "frame/command_line.h"

#include <strings.h>

namespace {

bool Is(const char* argument, const char* option) {
  return strcasecmp(argument, option) == 0;
}

}  // namespace

CommandAction CommandLine::Action() const {
  if (error) return CommandAction::BadParameter;
  if (help) return CommandAction::Help;
  if (undo) return CommandAction::Undo;
  if (mbr) return CommandAction::RebuildMbr;
  return CommandAction::Console;
}

CommandLine ScanCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (Is(argument, "/mbr")) {
      line.mbr = true;
    } else if (Is(argument, "/q")) {
      line.quiet = true;
    } else if (Is(argument, "/?")) {
      line.help = true;
    } else if (Is(argument, "/undo")) {
      if (line.undo || i + 1 >= argc) {
        line.error = true;
        break;
      }
      line.undo = true;
      line.undoFile = argv[++i];
    } else {
      // The scan goes on after an unknown option, so a later "/q" still takes effect.
      line.error = true;
    }
  }
  return line;
}
