// The boot menu as the console's boot-manager screens show it: the entry list and the four
// status lines beside it.
#pragma once

#include "bootmgr/boot_menu.h"

// One line of the entry list at the cursor: entries[number - 1], or item itself when number is
// 0 (a copy being edited). An empty entry prints blanks unless force is set.
void DrawBootItemLine(const BootItem* entries, int number, const BootItem* item, bool force);

// The four status lines, entries 1..count, and blanks for the rest of the list area.
void DrawBootMenuPanel(const BootItem* entries, int count);
