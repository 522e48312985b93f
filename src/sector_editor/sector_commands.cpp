/*
 * Asks for the inputs of a fill, a save or a restore and then runs it on the sectors from the
 * current one on. Prompts come before any sector is touched, so Escape at one of them leaves the
 * drive unchanged. LargestRun bounds the count in all three. Fill writes directly under a write
 * hold, while save and restore pass through SectorFileTransfer, whose result becomes an error box.
 */
#include "sector_editor/sector_commands.h"

#include <cstdlib>

#include "bios/keyboard.h"
#include "disk/drive_ops.h"
#include "disk/sector_tools.h"
#include "disk/write_hold.h"
#include "dos/dos_files.h"
#include "sector_editor/sector_transfer.h"
#include "text/texts.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

constexpr int FILE_NAME_WIDTH = 42;

// The file's size, 7FFFFFFFh for one beyond 31 bits; false when it cannot be found out.
bool FileSize(const char* name, uint32_t* size) {
  struct stat st;
  if (FileStat(name, &st) != 0) return false;
  *size = st.st_size > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<uint32_t>(st.st_size);
  return true;
}

// A result of 0 matches neither test and shows nothing.
void ReportTransfer(int result) {
  if (result == TRANSFER_DISK_ERROR) ShowError(ERR_DRIVE_IO);
  if (result == TRANSFER_OPEN_FAILED || result == TRANSFER_WRITE_FAILED) ShowError(ERR_FILE_OPEN);
}

}  // namespace

void FillCommand(uint32_t lba, const SectorSpan& span) {
  char text[3];
  ShowMessageLine("%s", Text(SECTOR_FILL_BYTE));
  uint16_t key = InputLine(text, 2, INPUT_ESCAPE | INPUT_HEX);
  // An empty line counts as Escape, since there is no byte value to fill with.
  if (key == KEY_ESC || text[0] == '\0') {
    ShowMessageLine(nullptr);
    return;
  }
  uint32_t count = 1;
  ShowMessageLine("%s", Text(SECTOR_FILL_COUNT));
  // The upper limit keeps the fill from running past the last usable sector.
  if (InputNumber(&count, 1, LargestRun(lba, span), 10, INPUT_ESCAPE) == KEY_ESC) {
    ShowMessageLine(nullptr);
    NotifyCancelled();
    return;
  }
  if (!AskYesNo(BOX_ATTENTION, Text(SECTOR_OVERWRITE_QUESTION))) {
    ShowMessageLine(nullptr);
    NotifyCancelled();
    return;
  }
  // At most two hexadecimal digits were taken, so the value fits a byte; "A" gives 0Ah.
  auto value = static_cast<uint8_t>(std::strtoul(text, nullptr, 16));
  // The hold and its release must stay paired, so no return may come between them.
  HoldDriveWrites();
  int filled = FillSectors(gs_WorkDrive, lba, count, value);
  ReleaseDriveWrites();
  if (filled != 0) ShowError(ERR_DISK_WRITE);
  ShowMessageLine(nullptr);
}

void SaveCommand(uint32_t lba, const SectorSpan& span) {
  char name[FILE_NAME_WIDTH + 1];
  if (!AskFileName(name, FILE_NAME_WIDTH, true)) return;
  uint32_t largest = LargestRun(lba, span), count = 1;
  ShowMessageLine(Text(SECTOR_SAVE_COUNT), static_cast<unsigned long>(largest));
  uint16_t key = InputNumber(&count, 1, largest, 10, INPUT_ESCAPE);
  ShowMessageLine(nullptr);
  if (key == KEY_ESC) return;
  // A save starts at the beginning of the file, hence offset 0.
  ReportTransfer(SectorFileTransfer(0, lba, count, span.last, name, 'S'));
  ShowMessageLine(nullptr);
}

void RestoreCommand(uint32_t lba, const SectorSpan& span) {
  char name[FILE_NAME_WIDTH + 1];
  if (!AskFileName(name, FILE_NAME_WIDTH, false)) return;
  uint32_t size;
  if (!FileSize(name, &size)) {
    ShowError(ERR_FILE_OPEN);
    return;
  }
  // Below one sector there is no whole record to write, and the subtraction of SECTOR_SIZE further
  // down would wrap.
  if (size < SECTOR_SIZE) {
    ShowError(ERR_FILE_SHORT);
    return;
  }
  // Fits 32 bits: the longest run, 4194303 sectors, is 7FFFFE00h bytes. lba must not lie past
  // span.last, so that there is room for at least one sector.
  uint32_t room = LargestRun(lba, span) * uint32_t{SECTOR_SIZE};
  if (size > room) size = room;
  uint32_t offset = 0, count = 0;
  ShowMessageLine(Text(SECTOR_RESTORE_OFFSET), static_cast<unsigned long>(size - SECTOR_SIZE));
  // The offset is in bytes and need not be a multiple of 512. Its upper limit leaves one whole
  // record behind it.
  uint16_t key = InputNumber(&offset, 0, size - SECTOR_SIZE, 10, INPUT_ESCAPE);
  ShowMessageLine(nullptr);
  if (key == KEY_ESC || !AskYesNo(BOX_ATTENTION, Text(SECTOR_OVERWRITE_QUESTION))) {
    NotifyCancelled();
    return;
  }
  // An incomplete record at the end is dropped: size 2048 and offset 100 leave 1948 bytes, which
  // is 3 records.
  uint32_t whole = (size - offset) / SECTOR_SIZE;
  ShowMessageLine(Text(SECTOR_RESTORE_COUNT), static_cast<unsigned long>(whole));
  key = InputNumber(&count, 0, whole, 10, INPUT_ESCAPE);
  ShowMessageLine(nullptr);
  if (key == KEY_ESC) {
    NotifyCancelled();
    return;
  }
  // 0 is every whole record behind the offset, within the largest run.
  ReportTransfer(SectorFileTransfer(offset, lba, count == 0 ? whole : count, span.last, name, 'R'));
  ShowMessageLine(nullptr);
}
