// The sector editor: any sector of the working drive in a hexadecimal, boot sector or directory
// display, walked by sector, track and cylinder, edited byte by byte, filled, saved to a file
// and written back from one. Opened from the partition tool and the FAT tools.
#pragma once

#include <stdint.h>

#include "sector_editor/sector_navigation.h"

// Runs the editor from (cylinder, head, sector) of the working drive in display mode (DISPLAY_*)
// until Esc.
void SectorEditor(uint32_t cylinder, uint32_t head, uint32_t sector, int mode);
// The same from an absolute sector of the working drive (the FAT tools open it so).
void SectorEditorAt(uint32_t lba, int mode);

// The tools menu's entry: the master boot record, or a sector the user names, in the
// hexadecimal display. The choice and the address typed last are kept for the run.
void PhysicalSectorMenu();
// Forgets them (start-up, tests).
void ResetPhysicalSectorMenu();
