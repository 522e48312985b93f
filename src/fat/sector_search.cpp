/*
 * Scans a partition sector by sector for those that pass a test and opens each hit in the sector
 * editor. SearchSectors is the loop; the test is a function handed to it, along with an argument
 * it passes through unread. The boot sector and FAT tests ignore that argument, while
 * HasDirectoryName takes the 11-byte pattern that MakeNamePattern builds from the typed name.
 * After a hit or Esc the user picks the direction or stops.
 */
#include "fat/sector_search.h"

#include <string.h>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "fat/fat_views.h"
#include "fat/fs_info.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/input_dialogs.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

constexpr int NAME_INPUT_WIDTH = 12;
constexpr uint32_t PROGRESS_EVERY = 256;

int ToUpper(int c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The sectors left in the direction of the scan.
void ShowSectorsLeft(uint32_t first, uint32_t last, uint32_t sector, int direction) {
  c_printf_at(13, 23, "%lu ",
              static_cast<unsigned long>(direction > 0 ? last - sector : sector - first));
}

}  // namespace

int LooksLikeBootSector(const uint8_t* sector, const uint8_t*) {
  if (sector[BOOT_SIGNATURE_AT] != 0x55 || sector[BOOT_SIGNATURE_AT + 1] != 0xAA) return 0;
  if (ReadDword(sector) == 0 || ReadDword(sector + 4) == 0 || ReadDword(sector + 8) == 0) return 0;
  // An FSInfo sector ends with 55AAh too, so its marks are ruled out; either one is enough to
  // reject the sector.
  return ReadDword(sector) != FSINFO_LEAD && ReadDword(sector + 484) != FSINFO_STRUCT;
}

// These three bytes are common to FAT12, FAT16 and FAT32 with media byte F8h; a FAT with another
// media byte does not match.
int LooksLikeFatStart(const uint8_t* sector, const uint8_t*) {
  return sector[0] == 0xF8 && sector[1] == 0xFF && sector[2] == 0xFF;
}

int HasDirectoryName(const uint8_t* sector, const uint8_t* pattern) {
  for (int entry = 0; entry < SECTOR_SIZE; entry += 32) {
    if (memcmp(sector + entry, pattern, 11) == 0) return 1;
  }
  return 0;
}

// "readme.txt" becomes "README  TXT", padded with spaces and without a terminator; "longfilename"
// is cut to "LONGFILE   ".
void MakeNamePattern(const char* input, uint8_t* pattern) {
  memset(pattern, ' ', 11);
  // In "." and ".." the dots are the name itself, not the separator before an extension.
  if (input[0] == '.') {
    pattern[0] = '.';
    if (input[1] == '.') pattern[1] = '.';
    return;
  }
  const char* dot = strchr(input, '.');
  size_t nameLength = dot != nullptr ? static_cast<size_t>(dot - input) : strlen(input);
  memcpy(pattern, input, nameLength < 8 ? nameLength : 8);
  if (dot != nullptr) {
    size_t extLength = strlen(dot + 1);
    memcpy(pattern + 8, dot + 1, extLength < 3 ? extLength : 3);
  }
  for (int i = 0; i < 11; ++i) pattern[i] = static_cast<uint8_t>(ToUpper(pattern[i]));
}

int AskSearchDirection(int* direction) {
  for (;;) {
    int key = ToUpper(DialogueBox(Text(FAT_SEARCH_DIRECTION), Text(FAT_SEARCH_STOP_KEY)));
    if (key == 'Q') return 1;
    if (key == 'N' || key == 'P') {
      *direction = key == 'N' ? 1 : -1;
      return 0;
    }
  }
}

void SearchSectors(const PartInfo* partition, SectorTest test, const uint8_t* argument, int mode) {
  const uint32_t first = PartStartLba(partition, gs_WorkDrive);
  const uint32_t last = PartEndLba(partition, gs_WorkDrive);
  int direction = 1;
  uint32_t sector = first;
  uint8_t buffer[SECTOR_SIZE];
  for (;;) {
    if (sector % PROGRESS_EVERY == 0) ShowSectorsLeft(first, last, sector, direction);
    // An unreadable sector is passed over as no match.
    if (ReadSectors(sector, 1, buffer) == 0 && test(buffer, argument)) {
      OpenInSectorEditor(sector, mode);
      ShowMessageLine(nullptr);
      if (AskSearchDirection(&direction)) return;
    }
    if (DosKeyPressed() && GetKey() == KEY_ESC) {
      if (AskSearchDirection(&direction)) return;
      ShowMessageLine(nullptr);
      ShowSectorsLeft(first, last, sector, direction);
    }
    // Stepping past either end leaves the partition; the sectors beyond are never read.
    if (direction > 0 ? sector == last : sector == first) break;
    // Direction -1 becomes FFFFFFFFh and the unsigned sum wraps, so 100 gives 99. The end test has
    // to come before this step: going back from a first sector of 0 would wrap to FFFFFFFFh.
    sector += static_cast<uint32_t>(direction);
  }
  ShowMessageLine(nullptr);
  InfoBox(Text(FAT_SEARCH_DONE));
}

void SearchDirectoryName(const PartInfo* partition) {
  ShowMessageLine("%s", Text(FAT_SEARCH_NAME_PROMPT));
  char text[NAME_INPUT_WIDTH + 1];
  uint16_t key = InputLine(text, NAME_INPUT_WIDTH, INPUT_ESCAPE);
  if (key == KEY_ESC || text[0] == '\0') return;
  uint8_t pattern[11];
  MakeNamePattern(text, pattern);
  ShowMessageLine(nullptr);
  SearchSectors(partition, HasDirectoryName, pattern, VIEW_DIRECTORY);
}
