/*
 * Reports a written partition table to the host and keeps the outcome in two globals, leaving both
 * alone when the write did not reach the drive.
 */
#include "disk/table_notice.h"

#include "disk/drive_ops.h"
#include "platform/host_drives.h"

uint16_t gs_TableTaken;

void NoteTableWritten(DriveInfo* d, bool imageReminder) {
  if (d == nullptr || gs_WriteEnabled != 1) return;
  if (UndoRecording()) return;
  int told = HostRereadPartitions(static_cast<uint8_t>(d->driveNumber));
  gs_TableTaken = told == HOST_TABLE_REREAD || told == HOST_TABLE_UPDATED;
  // The flag is only ever set here, so a later table that the system takes does not cancel the
  // reminder.
  if (told == HOST_TABLE_FAILED || (told == HOST_TABLE_IMAGE && imageReminder)) {
    gs_TableChanged = 1;
  }
}
