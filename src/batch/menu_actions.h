// The boot menu actions that run instead of the console's screens, for scripts: the menu printed
// as text, a text read into the menu, the menu saved to a menu file or installed as "G" installs
// it. They work headless through the same record, menu files, installer, write gate and UNDO
// recording as the screens, and say what they do on standard output and standard error.
#pragma once

#include <string>

enum class InstallTarget { NONE, MBR, PARTITION, FLOPPY };

struct MenuRequest {
  bool exportText = false;  // --menu-export: print the menu as text at the end
  std::string importText;   // --menu-import FILE ("-" standard input)
  std::string menuFile;     // --menu-file FILE: the menu file read, or written after an import
  InstallTarget install = InstallTarget::NONE;  // --install mbr|partition|floppy
  std::string passwords;      // --passwords FILE: the plain passwords that the text asks for
  std::string undoFile;       // --undo-file FILE: made before an install on a hard disk writes
  std::string diskPath;       // the first --disk as given, for the messages
  bool diskReadOnly = false;  // the first hard disk is a read-only drive
  std::string floppyPath;     // the first --floppy as given
  bool floppyReadOnly = false;

  bool Any() const { return exportText || !importText.empty() || install != InstallTarget::NONE; }
};

// Exit statuses of a menu action.
constexpr int MENU_ACTION_DONE = 0;
constexpr int MENU_ACTION_REFUSED = 1;       // refused or bad input: nothing written
constexpr int MENU_ACTION_WRITE_FAILED = 4;  // as a drive's writes that failed

// Runs the request on the virtual PC the host has set up (the first hard disk is the working
// disk): the menu is read (the text, else the menu file, else for an export the menu installed on
// the working disk, else the empty menu), then saved to the menu file after an import, installed,
// and printed, in that order. The exit status.
int RunMenuAction(const MenuRequest& request);
