// The rules that keep the boot menu's entry array sound when entries are deleted, inserted and
// moved: the used entries packed at the front, zero slots behind them, and the default entry
// following its entry (or entry 1 while the last choice is the default).
#pragma once

#include "bootmgr/boot_menu.h"

// Removes entry number (1-based). Deleting the default entry leaves no default and no countdown.
void RemoveItem(BootMenu* menu, BootItem* entries, int number);

// Opens a zero slot at position (1-based) for an entry made by insert: the entries from there on
// move one place back, the new slot has hideSameClass set.
void OpenItemSlot(BootMenu* menu, BootItem* entries, int position);
// Takes back OpenItemSlot(position) after a cancelled edit.
void CloseItemSlot(BootMenu* menu, BootItem* entries, int position);

// Takes entry from out and puts it in at to; the entries between move one place toward from.
void MoveItem(BootMenu* menu, BootItem* entries, int from, int to);
