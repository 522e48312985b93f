/*
 * Prints the boot entries and the settings beside them, taking the header from gs_MenuBlock and
 * the entries from the caller. DrawBootMenuPanel places the cursor for each row and
 * DrawBootItemLine prints from there, entry n landing on row n + 6. Neither changes the menu.
 */
#include "bootedit/boot_menu_panel.h"

#include <cstdio>

#include "disk/drives.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"

namespace {

const BootMenu& Header() {
  return gs_MenuBlock.menu;
}

// A nonzero seed means a password is set; the system password marks every entry.
bool HasPassword(const BootItem& item) {
  return Header().systemPassword.seed != 0 || item.password.seed != 0;
}

}  // namespace

void DrawBootItemLine(const BootItem* entries, int number, const BootItem* item, bool force) {
  const BootItem& entry = number > 0 ? entries[number - 1] : *item;
  if (entry.description[0] == 0 && !force) {
    c_printf("%*c", 43, ' ');
    return;
  }
  bool isDefault = number > 0 && !Header().lastIsDefault && number == Header().defaultItem;
  SetColor(HasPassword(entry) ? 0x1C : isDefault ? 0x1B : 0x1F);
  // The line fills 18 + 13 + 9 = 40 columns, so the 43 blanks of an empty entry cover it.
  c_printf("%c %-*.*s ", entry.hideSameClass ? ' ' : '*', 15, 15, entry.description);
  // A protected default entry keeps 1Ch for its description and shows its numbers in 1Bh.
  if (isDefault) SetColor(0x1B);
  // Drive 80h shows as 1 and 81h as 2; floppy numbers stay unchanged.
  int disk = entry.bootDrive < 0x80 ? entry.bootDrive : entry.bootDrive - 127;
  c_printf("%5d %7d", disk, entry.partition);
  if (entry.keyCount != 0) {
    c_printf("%9d", entry.keyCount);
  } else {
    c_printf("%9c", ' ');
  }
  SetColor(0x1F);
}

void DrawBootMenuPanel(const BootItem* entries, int count) {
  const BootMenu& menu = Header();
  char value[12];
  const char* defaultText = value;
  if (menu.lastIsDefault) {
    defaultText = Text(EDIT_PANEL_LAST_CHOICE);
  } else if (menu.defaultItem == 0) {
    defaultText = Text(EDIT_PANEL_NO_DEFAULT);
  } else {
    std::snprintf(value, sizeof value, "%d", menu.defaultItem);
  }
  c_printf_at(53, 4, "%-16s%-11s", Text(EDIT_PANEL_DEFAULT), defaultText);
  char seconds[12];
  const char* timerText = seconds;
  if (menu.timer == -1) {
    timerText = Text(EDIT_PANEL_NO_COUNTDOWN);
  } else if (menu.timer == 0) {
    timerText = Text(EDIT_PANEL_NO_WAIT);
  } else {
    std::snprintf(seconds, sizeof seconds, "%d", menu.timer);
  }
  c_printf_at(53, 5, "%-16s%-11s", Text(EDIT_PANEL_TIMER), timerText);
  c_printf_at(53, 6, Text(EDIT_PANEL_FLOPPIES), gs_FloppyCount);
  c_printf_at(53, 7, Text(EDIT_PANEL_HARD_DISKS), gs_HardDiskCount);
  for (int n = 1; n <= count; ++n) {
    MoveTo(8, n + 6);
    DrawBootItemLine(entries, n, nullptr, false);
  }
  // With 14 entries one row is cleared; from 15 on the top would pass the bottom.
  if (count + 7 <= 21) ClearArea(7, count + 6, 49, 20);
}
