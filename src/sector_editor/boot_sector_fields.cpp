/*
 * Prints the parameters of a boot sector as a column of labelled values. The FAT type is settled
 * once, then FIELDS is walked in order, and each entry's offset for that type and its Kind decide
 * what is read and how it is formatted. An entry's position in the table is also its screen row,
 * so reordering entries moves lines.
 */
#include "sector_editor/boot_sector_fields.h"

#include "fat/fs_info.h"
#include "screen/text_screen.h"
#include "ui/console_output.h"
#include "ui/panels.h"

namespace {

enum class Kind { TEXT, BYTE_DEC, WORD_DEC, HEX_BYTE, WORD_TWICE, DWORD_TWICE, SERIAL, ROOT };

// One line: where its value lies for FAT12/16 and for FAT32, and how it is printed.
struct BootField {
  const char* label;
  int offset;
  int offset32;
  int length;  // TEXT: characters
  Kind kind;
  // Looked at by WORD_TWICE and DWORD_TWICE alone.
  bool zeroUnused;  // 0 shows "未使用"
};

const BootField FIELDS[] = {
    {"OEM ID", 3, 3, 8, Kind::TEXT, false},
    {"每個磁區的位元組", 11, 11, 0, Kind::WORD_DEC, false},
    {"每個磁簇(Cluster)的磁區數", 13, 13, 0, Kind::BYTE_DEC, false},
    {"引導扇區到FAT的距離(保留磁區數)", 14, 14, 0, Kind::WORD_DEC, false},
    {"FAT 份數", 16, 16, 0, Kind::BYTE_DEC, false},
    {"根目錄固定扇區數", 17, 13, 0, Kind::ROOT, false},
    {"分區總扇區數(小於32M使用)", 19, 19, 0, Kind::WORD_TWICE, true},
    {"媒體描述字元", 21, 21, 0, Kind::HEX_BYTE, false},
    {"每份 FAT 的扇區數", 22, 36, 0, Kind::WORD_TWICE, false},
    {"每軌的扇區數", 24, 24, 0, Kind::WORD_DEC, false},
    {"每磁柱的面(Sides)總數", 26, 26, 0, Kind::WORD_DEC, false},
    {"引導扇區前的扇區數(隱藏扇區數)", 28, 28, 0, Kind::DWORD_TWICE, false},
    {"分區總扇區數(大於32M使用)", 32, 32, 0, Kind::DWORD_TWICE, true},
    {"第一部硬盤的編號", 36, 64, 0, Kind::HEX_BYTE, false},
    {"延伸引導扇區特徵碼(29h)", 38, 66, 0, Kind::HEX_BYTE, false},
    {"磁盤序號", 39, 67, 0, Kind::SERIAL, false},
    {"磁盤標名", 43, 71, 11, Kind::TEXT, false},
    {"檔案系統種類", 54, 82, 8, Kind::TEXT, false},
};

// Index into FIELDS counted from 0; it must follow when an entry is added or removed above that
// line.
constexpr int SECTORS_PER_FAT = 8;  // the line that is a double word on FAT32

// Built byte by byte, little-endian, because fields such as offset 11 are unaligned: 00h 02h gives
// 512.
uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8);
}
uint32_t Dword(const uint8_t* p) {
  return Word(p) | Word(p + 2) << 16;
}

void PrintValue(const BootField& f, int line, int type, const uint8_t* sector) {
  const uint8_t* p = sector + (type == 32 ? f.offset32 : f.offset);
  switch (f.kind) {
    case Kind::TEXT:
      PrintFiltered(0x21, 0x80, p, f.length, nullptr);
      break;
    case Kind::BYTE_DEC:
      c_printf("%-3u", p[0]);
      break;
    case Kind::WORD_DEC:
      c_printf("%-5u", Word(p));
      break;
    case Kind::HEX_BYTE:
      c_printf("%02Xh", p[0]);
      break;
    case Kind::ROOT:
      // A directory entry takes 32 bytes, so 16 fit in a 512-byte sector: 512 entries give 32. On
      // FAT32 the value is the sectors per cluster byte.
      c_printf("%-5u", type == 32 ? p[0] : Word(p) / 16);
      break;
    case Kind::WORD_TWICE:
      if (line == SECTORS_PER_FAT && type == 32) {
        c_printf("%-10lu (%08lXh)", static_cast<unsigned long>(Dword(p)),
                 static_cast<unsigned long>(Dword(p)));
      } else if (f.zeroUnused && Word(p) == 0) {
        c_printf("%-13s", "未使用");
      } else {
        c_printf("%-10u (%04Xh)", Word(p), Word(p));
      }
      break;
    case Kind::DWORD_TWICE:
      if (f.zeroUnused && Dword(p) == 0) {
        // Padded to the length of the number form: 10 digits, a space and 11 characters of hex.
        c_printf("%-22s", "未使用");
      } else {
        c_printf("%-10lu (%08lXh)", static_cast<unsigned long>(Dword(p)),
                 static_cast<unsigned long>(Dword(p)));
      }
      break;
    case Kind::SERIAL:
      // High word first: bytes 78h 56h 34h 12h print as 1234-5678.
      c_printf("%04X-%04X(hex)", Word(p + 2), Word(p));
      break;
  }
}

}  // namespace

void PrintBootSectorFields(const uint8_t* sector) {
  int type = FatType(sector);
  // Type 0 is shown with the FAT12/16 offsets.
  if (type == 0) type = 16;
  int line = 0;
  for (const BootField& f : FIELDS) {
    SetColor(0x1F);
    // The value has no position of its own and continues where the label ends.
    c_printf_at(4, line + 4, "%34.34s： ", f.label);
    SetColor(0x1E);
    PrintValue(f, line, type, sector);
    ++line;
  }
  SetColor(0x1F);
}
