// What follows a write of a drive's partition table: the host's system is told of the new table,
// and the reminder to restart stays for the end where the system did not take it.
#pragma once

#include <cstdint>

#include "disk/drives.h"

extern uint16_t gs_TableTaken;  // the system took the last table written (a block device)

// After a real write (writes enabled, no UNDO recording) of d's partition table: tells the host's
// system, sets gs_TableTaken, and sets gs_TableChanged where the system did not take the table
// (an image file too when imageReminder is set: an image's table is for another machine). A
// write that only went to an UNDO file or was gated off changes nothing.
void NoteTableWritten(DriveInfo* d, bool imageReminder);
