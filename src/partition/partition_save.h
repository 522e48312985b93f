// Writing the partition list back: the MBR entries, the EBR chain, the wipe of new partitions'
// boot areas and the DOS boot sector fix. Non-interactive; the tool asks its questions first.
#pragma once

#include "partition/partition_list.h"

// 0, or -1 when a table write failed.
int WriteTables(PartList* list, int destructive, int fixBoot);
void EncodeEntry(PartEntry* entry, PartInfo* record, uint32_t baseLba, int fixBoot);
int WriteLogicalChain(PartList* list, uint32_t extStartLba, int destructive, int fixBoot);
int WipeBootArea(const PartInfo* record);
int FixBootSector(const PartInfo* record);

// How the save offers an UNDO file before it writes (filled in by the UNDO recorder): runs
// write(list, destructive, fixBoot) as the Part's offer says; 0 go on with the real write, 1
// the user chose to stop. Null: no offer, the save writes directly.
struct UndoOffer {
  int (*offer)(int (*write)(PartList*, int, int), PartList* list, int destructive, int fixBoot);
};
extern const UndoOffer* gs_UndoOffer;
