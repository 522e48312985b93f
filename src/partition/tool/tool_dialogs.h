// The partition tool's menus and dialogs, shared by the files of the tool: the menus for one row
// and for the whole disk, creating, retyping, swapping and adjusting partitions (resizing by
// cylinders, moving towards a free block with the data or only the entry, changing the start
// head), and the boot objects.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

void PartitionMenu(PartList* list, int row);
void ToolsMenu(PartList* list);
int AskFat32();

void CreateDialog(PartList* list, int index);
// A cylinder typed by the user, or -1 after Esc. text receives what was typed (12 bytes).
int32_t InputCylinder(int column, int row, const char* label, char* text, uint64_t blockSectors,
                      uint32_t defaultValue, uint32_t minimum, uint32_t maximum);
// 1 when the record's first sector looks like an old EBR and the user wants it loaded.
int HasResidualLogicalTable(const PartInfo* record);

void SystemIdDialog(PartList* list, int index);
// The tools menu's boot objects: search, removal of the unaccounted ones, reload of the logicals.
void BootObjectsMenu(PartList* list);
// Reads the logical partitions from the disk's chain again and reports what went wrong.
void ReloadLogicals(PartList* list);
void SwapDialog(PartList* list, int index);

void AdjustMenu(PartList* list, int index);
void ResizeDialog(PartList* list, int index);
void MoveDialog(PartList* list, int index);
void StartHeadDialog(PartList* list, int index);

// Copies the partition at entries[index] from where old (its record before the move) lay to
// where it lies now, as many sectors as old held (or fewer, when the new place is smaller), then
// fixes its boot sector (a fix that fails marks the record for the table write's fix). The
// number of 10-sector chunks whose read or write failed (the copy goes on past them; an
// unreadable one is written as zeros).
uint32_t MovePartitionData(const PartInfo& old, PartList* list, int index);
