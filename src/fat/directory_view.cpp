/*
 * Turns the 32-byte entries of a directory sector into coloured text rows. FormatDirectoryEntry
 * sorts an entry into unused, long-name or ordinary, in that order, and builds its line and
 * colour; KindOf refines the ordinary ones. ShowDirectorySector prints the lines below a heading
 * and treats the first unused entry as the end of the directory.
 */
#include "fat/directory_view.h"

#include <stdio.h>
#include <string.h>

#include "disk/byte_fields.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"

namespace {

constexpr int ENTRY_SIZE = 32;
constexpr int ENTRIES_PER_SECTOR = 16;
constexpr int FIRST_ROW = 6;
constexpr uint8_t DELETED = 0xE5;
constexpr uint8_t LONG_NAME = 0x0F;
constexpr uint8_t ATTR_VOLUME = 0x08;
constexpr uint8_t ATTR_DIRECTORY = 0x10;

// The byte offsets of the 13 characters of a long-name entry.
constexpr int LONG_NAME_CHARS[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

// A name byte as shown: control bytes and FFh as ".".
char Shown(uint8_t c) {
  return c < 0x20 || c > 0xFE ? '.' : static_cast<char>(c);
}

// "R H S V D A" with the letter of every clear attribute bit (0 to 5) replaced by "-".
void AttributeText(uint8_t attribute, char* text) {
  // The letters stand at even positions, so bit n belongs to text[2 * n]: 21h gives "R - - - - A".
  // The caller's buffer needs 12 bytes.
  strcpy(text, "R H S V D A");
  for (int bit = 0; bit < 6; ++bit) {
    if (!(attribute & 1 << bit)) text[2 * bit] = '-';
  }
}

struct EntryKind {
  TextId text;
  uint8_t color;
};

// The first match wins: a deleted directory shows as deleted, and the directory bit outranks the
// volume bit.
EntryKind KindOf(const uint8_t* entry) {
  if (entry[0] == DELETED) return {FAT_ENTRY_DELETED, 0x17};
  if (entry[11] & ATTR_DIRECTORY) return {FAT_ENTRY_DIRECTORY, 0x1E};
  if (entry[11] & ATTR_VOLUME) return {FAT_ENTRY_LABEL, 0x1B};
  return {FAT_ENTRY_FILE, 0x1F};
}

}  // namespace

void FormatDirectoryEntry(const uint8_t* entry, char* line, uint8_t* color) {
  if (entry[0] == 0) {
    // 73 characters is also the width of an ordinary entry's row, so both kinds cover the same
    // columns.
    snprintf(line, DIRECTORY_LINE_SIZE, "%-73.73s", Text(FAT_ENTRY_UNUSED));
    *color = 0x17;
    return;
  }
  char attributes[12];
  AttributeText(entry[11], attributes);
  // This must come before KindOf, because 0Fh includes the volume bit and would pass for a label.
  // Deleted long-name entries take this path too.
  if (entry[11] == LONG_NAME) {
    char name[14];
    memset(name, ' ', 13);
    name[13] = 0;
    // Only the low byte of each 16-bit character is used. Stopping at the zero keeps the FFh
    // filler behind it from showing as dots.
    for (int i = 0; i < 13 && entry[LONG_NAME_CHARS[i]] != 0; ++i) {
      name[i] = Shown(entry[LONG_NAME_CHARS[i]]);
    }
    snprintf(line, DIRECTORY_LINE_SIZE, Text(FAT_ENTRY_LONG_NAME), name, entry[0], entry[13],
             attributes);
    *color = 0x1B;
    return;
  }
  EntryKind kind = KindOf(entry);
  char name[14];
  for (int i = 0; i < 8; ++i) name[i] = Shown(entry[i]);
  // The deletion mark is no character of the name; shown raw it would pair with the next byte
  // into one double-width character.
  if (entry[0] == DELETED) name[0] = '?';
  name[8] = name[9] = ' ';
  for (int i = 0; i < 3; ++i) name[10 + i] = Shown(entry[8 + i]);
  name[13] = 0;
  uint16_t time = ReadWord(entry + 22);
  uint16_t date = ReadWord(entry + 24);
  char dateText[16];
  char timeText[8];
  snprintf(dateText, sizeof dateText, "%02d/%02d/%04d", date >> 5 & 0x0F, date & 0x1F,
           (date >> 9) + 1980);
  // Hours lie in the top five bits and minutes in the next six: 6BC0h gives 13:30. Even senseless
  // bits stay within two digits each, so the buffer holds them.
  snprintf(timeText, sizeof timeText, "%02d:%02d", time >> 11, time >> 5 & 0x3F);
  // The cluster number is split, high word at 20 and low word at 26; the cast widens the high word
  // before the shift.
  unsigned long cluster =
      static_cast<unsigned long>(ReadWord(entry + 20)) << 16 | ReadWord(entry + 26);
  unsigned long size = ReadDword(entry + 28);
  snprintf(line, DIRECTORY_LINE_SIZE, "%s   %-4.4s %10lu  %10.10s %5.5s %10lu  %s", name,
           Text(kind.text), size, dateText, timeText, cluster, attributes);
  *color = kind.color;
}

void ShowDirectorySector(const uint8_t* sector) {
  c_printf_at(4, 4, "%s", Text(FAT_DIRECTORY_HEADING));
  MoveTo(3, 5);
  PutStringTimes("-", 76);
  char line[DIRECTORY_LINE_SIZE];
  uint8_t color;
  for (int i = 0; i < ENTRIES_PER_SECTOR; ++i) {
    FormatDirectoryEntry(sector + i * ENTRY_SIZE, line, &color);
    SetColor(color);
    // Whatever follows a zero first byte is not looked at: with the zero in entry 3, rows 9 to 21
    // all get the unused line.
    if (sector[i * ENTRY_SIZE] == 0) {
      for (int row = FIRST_ROW + i; row < FIRST_ROW + ENTRIES_PER_SECTOR; ++row) {
        c_printf_at(4, row, "%s", line);
      }
      break;
    }
    c_printf_at(4, FIRST_ROW + i, "%s", line);
  }
  SetColor(0x1F);
}
