/*
 * Turns an error code into its message and shows it in the error box. ShowError checks the code's
 * range, ERROR_MESSAGES maps it to a TextId, and Text chooses the language at each lookup, so a
 * changed gs_Language applies from the next message on.
 */
#include "ui/error_box.h"

#include "text/texts.h"
#include "ui/message_box.h"

namespace {

// Indexed by ErrorCode, so the order has to follow that enum: code 8, ERR_FILE_OPEN, finds
// UI_ERR_FILE_OPEN.
const TextId MESSAGE_TEXTS[ERROR_CODE_COUNT] = {
    UI_ERR_NO_MEMORY,     UI_ERR_NO_ACTIVE,     UI_ERR_MBR_REBUILD,     UI_ERR_NO_DEVICE,
    UI_ERR_BAD_PARAM,     UI_ERR_BAD_TABLE,     UI_ERR_TABLE_IO,        UI_ERR_DRIVE_IO,
    UI_ERR_FILE_OPEN,     UI_ERR_EXT_EXISTS,    UI_ERR_FILE_FORMAT,     UI_ERR_NO_EXT,
    UI_ERR_TABLE_CUT,     UI_ERR_TOO_MANY,      UI_ERR_NO_PRIMARY_SLOT, UI_ERR_MISMATCH,
    UI_ERR_UNDO_CHECKSUM, UI_ERR_DISK_WRITE,    UI_ERR_NO_SPACE,        UI_ERR_DISK_SERVICE,
    UI_ERR_FILE_SHORT,    UI_ERR_NOT_DOS_BOOT,  UI_ERR_OVERLAP_NEXT,    UI_ERR_SYSTEM_AREA_BAD,
    UI_ERR_OVERLAP,       UI_ERR_INSTALL_SPACE, UI_ERR_SYSTEM_SECTOR,   UI_ERR_NOT_BOOT_MENU,
    UI_ERR_NOT_FOUND,     UI_ERR_NO_LOGICAL,    UI_ERR_FAT_ENTRY,       UI_ERR_FAT_DIFFER,
};

}  // namespace

const ErrorMessageTable ERROR_MESSAGES;

const char* ErrorMessageTable::operator[](int code) const {
  return Text(MESSAGE_TEXTS[code]);
}

const char* ErrorMessageTable::Iterator::operator*() const {
  return ERROR_MESSAGES[code_];
}

int ShowError(int code) {
  if (code < 0 || code >= ERROR_CODE_COUNT) return 0;
  return ErrorBox(ERROR_MESSAGES[code]);
}

void NotifyCancelled() {
  InfoBox(Text(UI_CANCELLED));
}
