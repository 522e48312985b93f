// Pointing at things on the boot-manager page: the entry picker over the entry list, and the
// rows of choices that some settings put side by side on the message line.
#pragma once

#include "bootmgr/boot_menu.h"
#include "text/texts.h"

// Lets the user point at one of the menu's entries, highlighting initial first: the 1-based
// entry, or 0 after Esc. A hot letter only moves the bar; keys that end the menu without a choice
// start it again.
int PickBootItem(const BootItem* entries, int initial);

struct Choice {
  TextId text;
  int column;
};
// The choices on row 23, the message line cleared first: the 1-based choice, or 0 when none was
// made.
int PickChoice(const Choice* choices, int count);
