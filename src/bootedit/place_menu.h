// The questions that the installer and the menu loader share: a choice of items side by side on
// the message row, and the number of a floppy drive or a hard disk.
#pragma once

#include "text/texts.h"

struct RowItem {
  int column;
  TextId text;
  bool enabled;
};

// Runs the items on row 23 from the first enabled one: the chosen item (1-based), or <= 0 after
// Escape.
int ChooseOnMessageRow(const RowItem* items, int count);
// Shows prompt on the message line and asks for a floppy number of two digits: the number, or 0
// after Escape.
int AskFloppyNumber(const char* prompt);
// Shows prompt on the message line and lets the user choose a hard disk: its number, or below 1
// after Escape.
int AskHardDisk(const char* prompt);
