/*
 * Prints a FAT boot sector field by field from a table whose rows give a label plus a format and
 * byte offset for FAT12/16 and for FAT32. PrintBootSectorFields settles the type once, prints each
 * label and lets PrintValue write the value at the cursor behind it. Everything comes from the
 * caller's bytes, and no state is kept between calls.
 */
#include "fat/boot_sector_view.h"

#include "fat/fs_info.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/panels.h"

namespace {

enum FieldKind {
  TEXT,          // length bytes, filtered
  NUMBER_BYTE,   // "%-3u"
  NUMBER_WORD,   // "%-5u"
  HEX_BYTE,      // "%02Xh"
  WORD_TWICE,    // "%-10u (%04Xh)", 0 unused (when marked)
  DWORD_TWICE,   // "%-10lu (%08lXh)", 0 unused (when marked)
  ROOT_SECTORS,  // "%-5u", the 16-bit root entry count / 16
  BYTE_WIDE,     // "%-5u" of a byte
  SERIAL,        // "%04X-%04X(hex)"
};

// The two kinds and offsets exist because FAT32 moves and widens fields: the FAT size is a word at
// 22 on FAT12/16 but a double word at 36 on FAT32.
struct Field {
  TextId label;
  FieldKind kind;
  FieldKind kind32;
  int at;      // FAT12/16
  int at32;    // FAT32
  int length;  // TEXT: bytes; the number kinds: 1 when 0 shows as unused
};

// The order here is the order on screen: the first entry lands on row 4 and the last on row 21.
const Field FIELDS[] = {
    {FAT_FIELD_OEM_ID, TEXT, TEXT, 3, 3, 8},
    {FAT_FIELD_BYTES_PER_SECTOR, NUMBER_WORD, NUMBER_WORD, 11, 11, 0},
    {FAT_FIELD_SECTORS_PER_CLUSTER, NUMBER_BYTE, NUMBER_BYTE, 13, 13, 0},
    {FAT_FIELD_RESERVED, NUMBER_WORD, NUMBER_WORD, 14, 14, 0},
    {FAT_FIELD_FAT_COUNT, NUMBER_BYTE, NUMBER_BYTE, 16, 16, 0},
    // FAT32's root is a chain of clusters: its length shown is the cluster's.
    {FAT_FIELD_ROOT_SECTORS, ROOT_SECTORS, BYTE_WIDE, 17, 13, 0},
    {FAT_FIELD_SMALL_TOTAL, WORD_TWICE, WORD_TWICE, 19, 19, 1},
    {FAT_FIELD_MEDIA, HEX_BYTE, HEX_BYTE, 21, 21, 0},
    {FAT_FIELD_SECTORS_PER_FAT, WORD_TWICE, DWORD_TWICE, 22, 36, 0},
    {FAT_FIELD_SECTORS_PER_TRACK, NUMBER_WORD, NUMBER_WORD, 24, 24, 0},
    {FAT_FIELD_HEADS, NUMBER_WORD, NUMBER_WORD, 26, 26, 0},
    {FAT_FIELD_HIDDEN, DWORD_TWICE, DWORD_TWICE, 28, 28, 0},
    {FAT_FIELD_LARGE_TOTAL, DWORD_TWICE, DWORD_TWICE, 32, 32, 1},
    {FAT_FIELD_DRIVE_NUMBER, HEX_BYTE, HEX_BYTE, 36, 64, 0},
    {FAT_FIELD_EXTENDED_SIGNATURE, HEX_BYTE, HEX_BYTE, 38, 66, 0},
    {FAT_FIELD_SERIAL, SERIAL, SERIAL, 39, 67, 0},
    {FAT_FIELD_LABEL, TEXT, TEXT, 43, 71, 11},
    {FAT_FIELD_FILE_SYSTEM, TEXT, TEXT, 54, 82, 8},
};

// Built from single bytes, low byte first, so odd offsets such as 11 or 39 need no alignment: 00
// 02 gives 0200h, 512.
unsigned Word(const uint8_t* p) {
  return p[0] | p[1] << 8;
}

unsigned long Dword(const uint8_t* p) {
  return Word(p) | static_cast<unsigned long>(Word(p + 2)) << 16;
}

void PrintValue(const uint8_t* sector, FieldKind kind, int at, int length) {
  const uint8_t* p = sector + at;
  switch (kind) {
    case TEXT:
      PrintFiltered(0x21, 0x80, p, length, nullptr);
      break;
    case NUMBER_BYTE:
      c_printf("%-3u", p[0]);
      break;
    case NUMBER_WORD:
      c_printf("%-5u", Word(p));
      break;
    case HEX_BYTE:
      c_printf("%02Xh", p[0]);
      break;
    case WORD_TWICE:
      if (length == 1 && Word(p) == 0) {
        c_printf("%-13s", Text(FAT_FIELD_UNUSED));
      } else {
        c_printf("%-10u (%04Xh)", Word(p), Word(p));
      }
      break;
    case DWORD_TWICE:
      // The unused text is padded to the width of the number form: 10 digits, a space and 11
      // characters of hex.
      if (length == 1 && Dword(p) == 0) {
        c_printf("%-22s", Text(FAT_FIELD_UNUSED));
      } else {
        c_printf("%-10lu (%08lXh)", Dword(p), Dword(p));
      }
      break;
    case ROOT_SECTORS:
      // Sixteen entries of 32 bytes fill a 512-byte sector, so 512 entries show as 32 sectors.
      c_printf("%-5u", Word(p) / 16);
      break;
    case BYTE_WIDE:
      c_printf("%-5u", p[0]);
      break;
    case SERIAL:
      // The high word is printed first: bytes 78 56 34 12 appear as 1234-5678.
      c_printf("%04X-%04X(hex)", Word(p + 2), Word(p));
      break;
  }
}

}  // namespace

void PrintBootSectorFields(const uint8_t* sector) {
  bool fat32 = FatType(sector) == 32;
  int row = 4;
  for (const Field& f : FIELDS) {
    c_printf_at(4, row++, Text(FAT_FIELD_LINE), Text(f.label));
    SetColor(0x1E);
    PrintValue(sector, fat32 ? f.kind32 : f.kind, fat32 ? f.at32 : f.at, f.length);
    SetColor(0x1F);
  }
}
