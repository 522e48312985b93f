// A table given as exact extents, as other tools describe one: the list starts over empty,
// takes the partitions one at a time with their sectors as given, and is then made whole. The
// partitions that the disk already holds keep their records as read.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

// Empties list for PlaceExactPartition (the working drive stays).
void StartExactList(PartList* list);
// Adds partition number (1-4 its MBR slot, 5... a logical in chain order) of sectors start ..
// start + sectors - 1 with the type and boot indicator given; the primaries come before the
// logicals. A partition that disk (the list as read from the disk) holds at the same start on
// the same level keeps that record: with the same size untouched, as read, with another size
// resized (its boot sector fixed at the save); any other is new (a destructive save wipes its
// boot area). The index of the record, or -1 when the list is full.
int PlaceExactPartition(PartList* list, const PartList* disk, int number, uint64_t start,
                        uint64_t sectors, uint8_t type, uint8_t boot);
// Sorts, counts and validates the placed list and adds its free blocks: a changed layout, ready
// for WriteTables unless validation marked a record (FindRecordFault says why).
void FinishExactList(PartList* list);
