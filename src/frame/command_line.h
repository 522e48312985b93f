// The program's own command line: "/q", "/mbr", "/undo FILE" and "/?", in any letter case.
#pragma once

#include <string>

enum class CommandAction { Console, Help, BadParameter, Undo, RebuildMbr };

struct CommandLine {
  bool quiet = false;
  bool help = false;
  bool error = false;
  bool mbr = false;
  bool undo = false;
  std::string undoFile;

  // The one action that runs: help or an error first, then the restore, then the MBR rebuild.
  CommandAction Action() const;
};

// Scans arguments 1 .. argc-1. "/undo" takes the next argument as its file name whatever it
// looks like; a second "/undo", or one without a name, is an error and ends the scan.
CommandLine ScanCommandLine(int argc, char** argv);
