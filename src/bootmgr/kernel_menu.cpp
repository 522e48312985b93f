// The kernel's main program: the entries' statuses, the boot menu with its countdown, and the
// loop that asks for passwords and starts the chosen entry. The console's preview runs the same
// code with gs_AtBoot 0 and gets control back before anything is written or started.
#include "bios/bios_disk.h"
#include "bios/kernel_disk.h"
#include "bios/keyboard.h"
#include "bios/swap_control.h"
#include "bootmgr/kernel.h"
#include "bootmgr/kernel_data.h"
#include "disk/byte_fields.h"
#include "platform/pc.h"
#include "screen/text_screen.h"

uint8_t gs_UnhideAll = 1;
uint8_t gs_KernelDisks;
uint16_t gs_SavedConsoleCount;

namespace {

constexpr uint8_t BOX_CHAR = 0xB0;
constexpr uint8_t FRAME_LINE = 0xCD;
constexpr uint8_t COLOR_BACKGROUND = 0x36;
constexpr uint8_t COLOR_TITLE = 0x4F;
constexpr uint8_t COLOR_SHADOW = 0x83;
constexpr uint8_t COLOR_BOX = 0x1F;
constexpr uint8_t COLOR_GREY = 0x17;
constexpr uint8_t COLOR_BAR_BACKGROUND = 0x30;
constexpr uint8_t COLOR_FAILURE = 0xFC;
constexpr int FIRST_ROW = 7;
constexpr int LAST_ROW = 15;
constexpr int VISIBLE_ITEMS = 5;
constexpr int COUNTDOWN_COLUMN = 62;
constexpr int BAR_ROW = 17;
constexpr int HEADING_COLUMN = 21;
// Behind the Chinese first heading and 15 blanks, whatever the width of the first heading.
constexpr int SECOND_HEADING_COLUMN = 47;

uint8_t gs_TableSector[SECTOR_BYTES];
uint8_t gs_FirstSector[SECTOR_BYTES];

BootMenu& Menu() {
  return gs_MenuBlock.menu;
}
BootItem& Item(int n) {
  return gs_MenuBlock.items[n - 1];
}

uint16_t ItemStatus(const BootItem& item) {
  if (item.bootDrive < 0x80) return STATUS_FLOPPY;
  uint32_t base;
  int offset = LocatePartitionEntry(item.bootDrive, item.partition, &base, gs_TableSector);
  if (offset < 0 || gs_TableSector[offset + 4] == 0) return STATUS_NOT_BOOTABLE;
  uint32_t start = base + ReadDword(gs_TableSector + offset + 8);
  if (ReadSector(item.bootDrive, start, gs_FirstSector) != 0) return STATUS_NOT_BOOTABLE;
  if ((gs_FirstSector[0] | gs_FirstSector[1] | gs_FirstSector[2] | gs_FirstSector[3]) == 0 ||
      gs_FirstSector[510] != 0x55 || gs_FirstSector[511] != 0xAA) {
    return STATUS_NOT_BOOTABLE;
  }
  // The slot's type with hiding undone: never 0 but for a 26h without its saved type.
  int slot = item.partition < 5 ? item.partition - 1 : 0;
  uint8_t real = RealType(gs_TableSector, slot);
  return real != 0 ? real : STATUS_NO_BACKUP_ID;
}

void PrintText(const char* text) {
  PutString(text);
  FlushPendingLead();
}

// The entry's description, which has 16 bytes whether or not a zero ends it.
void PrintDescription(const BootItem& item) {
  char text[DESCRIPTION_SIZE + 1];
  for (int i = 0; i < DESCRIPTION_SIZE; ++i) text[i] = item.description[i];
  text[DESCRIPTION_SIZE] = 0;
  PrintText(text);
}

void DrawEntry(int n, int row, bool bar) {
  const BootItem& item = Item(n);
  uint8_t color = item.status == STATUS_NOT_BOOTABLE ? COLOR_GREY : COLOR_BOX;
  if (bar) color = static_cast<uint8_t>((color & 0x0F) | COLOR_BAR_BACKGROUND);
  SetColor(color);
  ClearArea(14, row, 67, row);
  GotoXY(19, row);
  PrintDescription(item);
  GotoXY(45, row);
  PrintText(TypeNameIn(item.status, Menu().language));
  SetColor(COLOR_BOX);
}

void DrawScreen(int top, int highlighted) {
  SetColor(COLOR_TITLE);
  ClearArea(0, 24, SCREEN_COLUMNS - 1, 24);
  PrintText(MenuText(KERNEL_TITLE));
  SetColor(COLOR_BACKGROUND);
  for (int row = 0; row < 24; ++row) {
    GotoXY(0, row);
    PutRepeat(BOX_CHAR, SCREEN_COLUMNS);
  }
  SetColor(COLOR_SHADOW);
  for (int row = 4; row <= 18; ++row) {
    GotoXY(14, row);
    PutRepeat(BOX_CHAR, 71 - 14 + 1);
  }
  SetColor(COLOR_BOX);
  ClearArea(12, 3, 69, 17);
  const int dividers[] = {6, 0};
  DrawFrame(13, 4, 70, 18, dividers);
  GotoXY(HEADING_COLUMN, 4);
  PrintText(MenuText(KERNEL_HEADING_ENTRY));
  GotoXY(SECOND_HEADING_COLUMN, 4);
  PrintText(MenuText(KERNEL_HEADING_SYSTEM));
  for (int i = 0; i < VISIBLE_ITEMS && top + i <= Menu().itemCount; ++i) {
    DrawEntry(top + i, FIRST_ROW + 2 * i, top + i == highlighted);
  }
}

// Prints the countdown only when what it shows changes; -1 and 0 restore the frame line.
void ShowCountdown() {
  char* text = gs_KernelData.marks.countdown;
  int n = gs_Countdown;
  if (n != -1 && n != 0) {
    char tens = static_cast<char>('0' + n / 10);
    char ones = static_cast<char>('0' + n % 10);
    if (text[2] == tens && text[3] == ones) return;
    text[2] = tens;
    text[3] = ones;
    GotoXY(COUNTDOWN_COLUMN, BAR_ROW);
    PrintText(text);
  } else if (static_cast<uint8_t>(text[2]) != FRAME_LINE) {
    text[2] = text[3] = static_cast<char>(FRAME_LINE);
    GotoXY(COUNTDOWN_COLUMN, BAR_ROW);
    PutRepeat(FRAME_LINE, 6);
  }
}

void ShowKeyHelp(int sel) {
  GotoXY(14, BAR_ROW);
  if (sel > 1) PrintText(gs_KernelData.marks.up);
  if (sel < Menu().itemCount) PrintText(gs_KernelData.marks.down);
  PrintText(MenuText(KERNEL_KEY_HELP));
}

void ShowBootFailure() {
  SetColor(COLOR_FAILURE);
  ClearArea(17, 20, 64, 22);
  GotoXY(19, 21);
  PrintText(MenuText(KERNEL_BOOT_FAILURE));
  ReadKey();
}

}  // namespace

void PrepareItems(int defaultItem) {
  BootMenu& menu = Menu();
  gs_UnhideAll = 1;
  ForgetDriveGeometry();
  GetDriveGeometry(0x80);
  if (gs_AtBoot) {
    SetFastTypematic();
    // A filter left resident by an earlier boot goes. The loader has reset the drive it came
    // from just now; 80h needs a reset of its own when that was another drive, or when the
    // loader's calls went through the filter, which may have swapped 80h for another disk. (A
    // hard disk's reset is slow on some BIOSes: SeaBIOS waits 2 ms in it.)
    bool filterRemoved = SwapControl(SWAP_REMOVE) == SWAP_REMOVED;
    if (menu.loadDrive != 0x80 || filterRemoved) BiosDiskReset(0x80);
    RegisterBlock regs;
    BiosDiskParameters(0x80, &regs);
    gs_KernelDisks = regs.ah == 0 ? regs.dl : 0;
  }
  gs_OldTickVector = MakeFar(0, 0);
  if (gs_AtBoot) gs_TickEntry = KernelTickEntry();
  int count = menu.itemCount;
  for (int n = 1; n <= count; ++n) Item(n).status = ItemStatus(Item(n));
  bool defaultExists = defaultItem >= 1 && defaultItem <= count;
  gs_Countdown = defaultExists && Item(defaultItem).status == STATUS_NOT_BOOTABLE
                     ? static_cast<int16_t>(-1)
                     : menu.timer;
}

int RunBootMenu(int defaultItem) {
  int count = Menu().itemCount;
  int a = defaultItem >= 1 && defaultItem <= count ? defaultItem : 1;
  int sel = a;
  int top = 1;
  if (a > VISIBLE_ITEMS) top = a < count - 4 ? a - 1 : count - 4;
  if (top < 1) top = 1;
  int row = (a - top) * 2 + FIRST_ROW;

  // The screen is drawn whole: the frame line behind the countdown is intact.
  gs_KernelData.marks.countdown[2] = gs_KernelData.marks.countdown[3] =
      static_cast<char>(FRAME_LINE);
  DrawScreen(top, a);
  if (gs_Countdown != -1 && gs_Countdown != 0) InstallTickHandler();
  for (;;) {
    ShowCountdown();
    ShowKeyHelp(sel);
    while (!KeyPressed()) {
      // Tested before it is shown: a tick between the two would start the default with its
      // last second still on the screen.
      bool expired = gs_Countdown == 0;
      ShowCountdown();
      if (expired) {
        gs_Countdown = -1;
        RemoveTickHandler();
        return a;
      }
    }
    RemoveTickHandler();
    gs_Countdown = -1;
    ShowCountdown();
    uint16_t key = ReadKey();
    if (key == KEY_UP && sel > 1) {
      DrawEntry(sel, row, false);
      --sel;
      if (row != FIRST_ROW) {
        row -= 2;
      } else {
        for (int i = 1; i <= 4; ++i) DrawEntry(sel + i, FIRST_ROW + 2 * i, false);
      }
      DrawEntry(sel, row, true);
    } else if (key == KEY_DOWN && sel < count) {
      DrawEntry(sel, row, false);
      ++sel;
      if (row != LAST_ROW) {
        row += 2;
      } else {
        for (int i = 1; i <= 4; ++i) DrawEntry(sel - i, LAST_ROW - 2 * i, false);
      }
      DrawEntry(sel, row, true);
    } else if (!gs_AtBoot) {
      if (key == KEY_ENTER || key == KEY_ESC) break;
    } else if (key == KEY_ENTER) {
      if (Item(sel).status != STATUS_NOT_BOOTABLE) break;
    } else if (key == KEY_F9) {
      gs_UnhideAll ^= 1;
      Beep();
      if (gs_UnhideAll) Beep();
    }
  }
  RemoveTickHandler();
  return sel;
}

void KernelMain(uint8_t bootDrive) {
  BootMenu& menu = Menu();
  if (gs_AtBoot) {
    menu.loadDrive = bootDrive;
    InitGraphicsScreen();
  } else {
    gs_SavedConsoleCount = ConsoleGlyphCount;
    ConsoleGlyphCount = 0;
  }
  // A data block damaged on its disk may count more entries than it holds.
  if (menu.itemCount > MAX_BOOT_ITEMS) menu.itemCount = MAX_BOOT_ITEMS;
  int defaultItem = static_cast<int8_t>(menu.defaultItem);
  PrepareItems(defaultItem);
  for (;;) {
    int sel = menu.itemCount >= 2 ? RunBootMenu(defaultItem) : 1;
    BootItem& item = Item(sel);
    if (menu.systemPassword.seed != 0 || item.password.seed != 0) {
      if (AskPasswords(&menu.systemPassword, &item.password) == 1 && gs_AtBoot) {
        defaultItem = sel;
        continue;
      }
    }
    if (!gs_AtBoot) {
      ConsoleGlyphCount = gs_SavedConsoleCount;
      return;
    }
    if (gs_UnhideAll == 1) UnhideAllDisks();
    if (PrepareBoot(sel) != 0) {
      ShowBootFailure();
      gs_Countdown = -1;
      continue;
    }
    if (menu.itemCount >= 2 && menu.lastIsDefault && sel != defaultItem) SaveLastChoice(sel);
    StartEntry(sel);
  }
}
