// The edits of the partition list: create, delete, activate, hide, retype, swap. They change
// the list only; the save writes it.
#pragma once

#include "partition/partition_list.h"

enum PartitionKind { KIND_PRIMARY = 1, KIND_EXTENDED = 2, KIND_LOGICAL = 3 };

// The system ID a new primary or logical partition of these cylinders gets.
uint16_t NewPartitionType(const PartList* list, const PartInfo* record);
// Turns the free block at index into a partition of the given cylinders (inside the block).
// 0; CREATE_REFUSED with the list unchanged when the partition would start after its end once
// placed (an extended partition from a one-cylinder block at cylinder 0, or a logical on the
// extended partition's first cylinder that has no room after its EBR), or would end past
// LastUsableCylinder.
constexpr int CREATE_REFUSED = -1;
int CreatePartition(PartList* list, int index, uint32_t startCylinder, uint32_t endCylinder,
                    int kind);
void DeletePartition(PartList* list, int index);
void SetActive(PartList* list, PartInfo* record, int toggle);
void ToggleHidden(PartList* list, PartInfo* record);

// The model side of typing a system ID on entries[index]: 0 done; SET_TYPE_EXT_EXISTS when
// another extended partition exists (nothing changed); SET_TYPE_BAD_START when the change would
// leave the partition starting after its end or on the MBR's sector (nothing changed);
// SET_TYPE_BECAME_EXTENDED when the record just became the extended partition (the dialog then
// looks for an old chain in its first sector).
constexpr int SET_TYPE_EXT_EXISTS = -1;
constexpr int SET_TYPE_BAD_START = -2;
constexpr int SET_TYPE_BECAME_EXTENDED = 1;
int SetSystemId(PartList* list, int index, uint16_t type);

// Whether two records may exchange their numbers: 0, or SWAP_BREAKS_CHAIN when the exchange
// would put a logical's EBR on the extended partition's first sector over another logical.
constexpr int SWAP_BREAKS_CHAIN = -1;
int CheckSwap(const PartList* list, int first, int second);
void SwapNumbers(PartList* list, int first, int second);
