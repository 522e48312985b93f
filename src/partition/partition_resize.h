// Resizing and moving partitions by whole cylinders, and changing the head they start on: how
// far a resize may reach, the keys that step a cylinder, where a move lands and the move of the
// list's records. The model only; the adjust dialogs drive it and copy the data.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

struct CylinderRange {
  uint32_t start;
  uint32_t end;
};

// How far entries[index] may be resized: its start may go down to .start, its end up to .end.
// An ordinary partition can only shrink; an extended one may grow into the free primary-level
// blocks beside it, and logical 5 down to the extended partition's first cylinder.
CylinderRange ResizeLimits(const PartList* list, int index);

// The value of a cylinder field within [low, high] after an extended key: Right, Left, Down,
// Up, Home, End; any other key leaves it. The keys never produce cylinder 0.
uint32_t StepCylinder(uint16_t key, uint32_t value, uint32_t low, uint32_t high);

// Gives entries[index] the cylinders of range (an extended partition takes the extended range
// along; its logicals stay where they are and validation marks those left outside), marks its
// boot sector for fixing and refreshes the list. 0; RESIZE_UNCHANGED when the range is the one
// it has, and nothing changes.
constexpr int RESIZE_UNCHANGED = 1;
int ResizePartition(PartList* list, int index, CylinderRange range);

// The start head after one step of delta (+1 or -1), wrapping around within the heads the
// record may start on: from 1 on cylinder 0 (head 0 is the MBR's track) and for a logical
// partition (the track before it holds its EBR), else from 0; up to the drive's last head.
uint32_t StepStartHead(const PartInfo* record, uint32_t head, int delta, const DriveInfo* drive);
void SetStartHead(PartList* list, int index, uint32_t head);

// Towards the free block before the partition, or after it.
enum MoveDirection { MOVE_TO_PREVIOUS = 1, MOVE_TO_NEXT = 2 };
// 1 when the record on that side is a free block of the partition's level and the landing ends
// by LastUsableCylinder.
int CanMove(const PartList* list, int index, int direction);
// Where entries[index] lands: against the free block's far edge, moved up one cylinder where
// its first sector would fall on the extended partition's first track or a primary one on the
// MBR's.
CylinderRange MoveLanding(const PartList* list, int index, int direction);
// Moves entries[index] (an extended partition with its logicals, which get their boot sectors
// marked for fixing) to its landing and refreshes the list. The index of the moved partition
// afterwards, or -1 when it cannot move that way (nothing changed).
int MovePartition(PartList* list, int index, int direction);
