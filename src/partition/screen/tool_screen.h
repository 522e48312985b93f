// The partition tool's screen as the other tools share it: the frame and its work area, the
// list of the working disk's partitions and free blocks, the disk chooser, the change of working
// disk with the save it offers first.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"
#include "partition/screen/tool_frame.h"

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

// The chosen item (1-based), or <= 0 when cancelled. With withFloppy, item 1 is the first floppy
// and item k + 1 hard disk k; without, item k is hard disk k. preselect > 0 replaces the
// remembered choice.
int ChooseDisk(int withFloppy, int preselect);

// Results of SwitchWorkDisk beyond 0 (done) and -1 (the offered save failed).
constexpr int SWITCH_CANCELLED = 0x40;
constexpr int SWITCH_ONLY_DISK_INVALID = 0x80;
int SwitchWorkDisk(PartList* list);

// 1 when nothing was saved (the list may not be written, or the user said no), else the result
// of SavePartitionTables: 0 saved, 1 cancelled, -1 failed (and said so).
int OfferSave(PartList* list);
// The interactive save: 0 saved, 1 cancelled (nothing written), -1 a write failed.
int SavePartitionTables(PartList* list);
