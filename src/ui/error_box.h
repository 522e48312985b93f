// The numbered error messages and their box, and the "cancelled" notice: the console's common
// way to report a failed or refused operation, used by the frame and by the subsystems alike.
#pragma once

#include <stdint.h>

enum ErrorCode : uint16_t {
  ERR_NO_MEMORY = 0,
  ERR_NO_ACTIVE = 1,
  ERR_MBR_REBUILD = 2,
  ERR_NO_DEVICE = 3,
  ERR_BAD_PARAM = 4,
  ERR_BAD_TABLE = 5,
  ERR_TABLE_IO = 6,
  ERR_DRIVE_IO = 7,
  ERR_FILE_OPEN = 8,
  ERR_EXT_EXISTS = 9,
  ERR_FILE_FORMAT = 10,
  ERR_NO_EXT = 11,
  ERR_TABLE_CUT = 12,
  ERR_TOO_MANY = 13,
  ERR_NO_PRIMARY_SLOT = 14,
  ERR_MISMATCH = 15,
  ERR_UNDO_CHECKSUM = 16,
  ERR_DISK_WRITE = 17,
  ERR_NO_SPACE = 18,
  ERR_DISK_SERVICE = 19,
  ERR_FILE_SHORT = 20,
  ERR_NOT_DOS_BOOT = 21,
  ERR_OVERLAP_NEXT = 22,
  ERR_SYSTEM_AREA_BAD = 23,
  ERR_OVERLAP = 24,
  ERR_INSTALL_SPACE = 25,
  ERR_SYSTEM_SECTOR = 26,
  ERR_NOT_BOOT_MENU = 27,
  ERR_NOT_FOUND = 28,
  ERR_NO_LOGICAL = 29,
  ERR_FAT_ENTRY = 30,
  ERR_FAT_DIFFER = 31,
};

constexpr int ERROR_CODE_COUNT = 32;
// The messages by code in the console's language: ERROR_MESSAGES[code], and a range over all of
// them in the order of their codes.
class ErrorMessageTable {
 public:
  class Iterator {
   public:
    explicit Iterator(int code) : code_(code) {}
    const char* operator*() const;
    Iterator& operator++() {
      ++code_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return code_ != other.code_; }

   private:
    int code_;
  };

  const char* operator[](int code) const;
  Iterator begin() const { return Iterator(0); }
  Iterator end() const { return Iterator(ERROR_CODE_COUNT); }
};
extern const ErrorMessageTable ERROR_MESSAGES;

// Shows the message of code in the error box, with the bell, and returns the key that closed
// it. A code outside the table shows nothing and returns 0.
int ShowError(int code);

void NotifyCancelled();  // the user declined a confirmation
