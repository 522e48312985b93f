// The partition tool as the user sees it: its screen, the list of the working disk's
// partitions and free blocks, the menus for one row and for the whole disk, the disk chooser,
// and the dialogs that create, retype, swap and save partitions.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

// The state remembered between calls back to its start: the disk last chosen, the list view,
// the bars of both menus.
void ResetPartitionTool();

// The tool from the main screen: 0, or -1 when the only hard disk is not a valid drive.
int PartitionTool(PartList* list);

// The chosen item (1-based), or <= 0 when cancelled. With withFloppy, item 1 is the first floppy
// and item k + 1 hard disk k; without, item k is hard disk k. preselect > 0 replaces the
// remembered choice.
int ChooseDisk(int withFloppy, int preselect);

// Results of SwitchWorkDisk beyond 0 (done) and -1 (the offered save failed).
constexpr int SWITCH_CANCELLED = 0x40;
constexpr int SWITCH_ONLY_DISK_INVALID = 0x80;
int SwitchWorkDisk(PartList* list);

// The frame, the title and the information line; withGeometry adds the working drive's.
void DrawToolScreen(int withGeometry);

// ShowPartitionList modes.
constexpr int LIST_ADVANCE = 0x01;     // after Enter the cursor moves one row down
constexpr int LIST_KEEP_FRAME = 0x02;  // do not draw the screen frame first
using RowTest = int (*)(const PartList* list, int index);
int AnyRow(const PartList* list, int index);
// A row's colour in place of the list's own (free, conflicting, used).
using RowShade = uint8_t (*)(const PartList* list, int index);
// The 1-based index of the chosen row, or -1 after TAB or Esc (LastListKey tells which).
int ShowPartitionList(PartList* list, int preselect, int mode, RowTest canSelect,
                      RowShade shade = nullptr);
uint16_t LastListKey();

void PartitionMenu(PartList* list, int row);
void ToolsMenu(PartList* list);
int AskFat32();

// 1 when nothing was saved (the list may not be written, or the user said no), else the result
// of SavePartitionTables: 0 saved, 1 cancelled, -1 failed (error 6 has been shown).
int OfferSave(PartList* list);
// The interactive save: 0 saved, 1 cancelled (nothing written), -1 a write failed.
int SavePartitionTables(PartList* list);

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

// The message line of the tool's work area, and the work area itself, cleared.
void ClearWorkArea();
