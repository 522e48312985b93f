// The directory display: the 16 entries of one directory sector as rows of name, type, size,
// date, time, first cluster and attributes, with long-name and deleted entries. The sector
// editor draws it for directory sectors; it needs nothing but the sector's bytes.
#pragma once

#include <stdint.h>

// Draws the header at row 4, a rule at row 5 and the sector's entries on rows 6 to 21.
void ShowDirectorySector(const uint8_t* sector);

// One entry's row as ShowDirectorySector prints it from column 4 (at most 76 bytes and the
// end), and its colour; an entry whose first byte is 0 gives the unused mark and colour 17h.
void FormatDirectoryEntry(const uint8_t* entry, char* line, uint8_t* color);
constexpr int DIRECTORY_LINE_SIZE = 80;
