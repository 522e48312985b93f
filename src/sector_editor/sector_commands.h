// The sector editor's commands that act on a run of sectors from the current one: fill with one
// byte value, save to a sector image file, write a sector image file back.
#pragma once

#include <stdint.h>

#include "sector_editor/sector_navigation.h"

void FillCommand(uint32_t lba, const SectorSpan& span);
void SaveCommand(uint32_t lba, const SectorSpan& span);
void RestoreCommand(uint32_t lba, const SectorSpan& span);
