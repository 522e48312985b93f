// Writing the partition list back: the MBR entries, the EBR chain, the wipe of new partitions'
// boot areas and, through the FAT tools, the DOS boot sector fix. Non-interactive; the tool asks
// its questions first.
#pragma once

#include "disk/write_hold.h"
#include "partition/partition_list.h"

// Writes list to the disk it was read from: 0, or -1 when a table write failed.
int WriteTables(PartList* list, int destructive, int fixBoot);
// Fills the entry for record, a partition of drive; with fixBoot also fixes a boot sector marked
// for it: 0, or -1 when that fix failed (the mark then stays for the next save).
int EncodeEntry(PartEntry* entry, PartInfo* record, uint32_t baseLba, int fixBoot,
                const DriveInfo* drive);
// The start, size and CHS bytes (in drive's geometry) of an entry for sectors first .. last, its
// start counted from base; clamp holds the CHS cylinders at 1023 (a primary's), else they keep
// their low 10 bits. Only a savable list is written, and its records end by LastUsableLba: both
// fit.
void EncodeExtent(uint8_t* entry, uint64_t first, uint64_t last, uint64_t base, bool clamp,
                  const DriveInfo* drive);
int WriteLogicalChain(PartList* list, uint32_t extStartLba, int destructive, int fixBoot);
// Fills the partition's first sector on drive with F6h, and every one of the next 8 (inside the
// partition) that ends with 55AAh: 0, or -1 when a transfer failed.
int WipeBootArea(const PartInfo* record, DriveInfo* drive);
// How the save fixes the boot sector of a record marked for it (the FAT tools supply it): 0, or
// -1 when a write failed. Null: the marks stay for a later save.
extern int (*gs_FixBootSector)(const PartInfo* record);

// How the save offers an UNDO file before it writes (filled in by the UNDO recorder): asks,
// and when the user wants one, runs write(list, destructive, fixBoot) once with its writes
// recorded into the file; 0 go on with the real write, 1 the user chose to stop. Null: no offer,
// the save writes directly.
struct UndoOffer {
  int (*offer)(int (*write)(PartList*, int, int), PartList* list, int destructive, int fixBoot);
};
extern const UndoOffer* gs_UndoOffer;

// How the save keeps Ctrl-Break from interrupting it: hold() ignores it before the first write,
// release() restores it after the last. Installed by the program's environment; null: nothing
// to do.
extern const HoldControl* gs_BreakControl;
// Ctrl-Break is ignored from the first HoldBreak to the HoldBreak's matching ReleaseBreak, so an
// operation that holds it around a save keeps it held through the save's own pair.
void HoldBreak();
void ReleaseBreak();
