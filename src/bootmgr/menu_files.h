// Keeping the boot menu in a file and bringing it back, and reading the menu of a boot manager
// installed on a disk, with the console's dialogs around them.
#pragma once

#include <stdint.h>

#include "disk/drives.h"

// The boot menu in memory into the named file, in the console's language (the menu takes it):
// 0, or -1 when it could not be written whole (a partial file is removed).
int WriteMenuFile(const char* name);
// The named file into the boot menu, its language byte as the file has it: 0; -2 it cannot be
// opened (the menu unchanged); -3 it is no sound menu file (the menu is then empty).
int ReadMenuFile(const char* name);

// With the file name asked: 0 saved; -1 not written; -2 cancelled.
int SaveMenuFile();
// With the file name asked: 0 loaded; -1 cancelled; -2 and -3 as ReadMenuFile.
int LoadMenuFile();

// The menu of the boot manager whose loader sector is at lba of drive: 0 taken; -1 a sector
// read failed; -2 no installed boot manager there, or an unsound menu. Only a menu read whole
// and sound replaces the one in memory.
int ReadMenuFromDisk(DriveInfo* drive, uint32_t lba);
