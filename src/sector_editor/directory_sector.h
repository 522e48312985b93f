// The directory display: the 16 entries of one directory sector, one line each (name, type,
// size, date, time, first cluster and attributes; long-name pieces with their sequence and
// checksum), on rows 4 to 21 of the work area.
#pragma once

#include <stdint.h>

void ShowDirectorySector(const uint8_t* sector);
