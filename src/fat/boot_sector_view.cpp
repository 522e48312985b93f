#include "fat/boot_sector_view.h"

#include "fat/fs_info.h"
#include "screen/text_screen.h"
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

struct Field {
  const char* label;
  FieldKind kind;
  FieldKind kind32;
  int at;      // FAT12/16
  int at32;    // FAT32
  int length;  // TEXT: bytes; the number kinds: 1 when 0 shows as unused
};

const Field FIELDS[] = {
    {"OEM ID", TEXT, TEXT, 3, 3, 8},
    {"每個磁區的位元組", NUMBER_WORD, NUMBER_WORD, 11, 11, 0},
    {"每個磁簇(Cluster)的磁區數", NUMBER_BYTE, NUMBER_BYTE, 13, 13, 0},
    {"引導扇區到FAT的距離(保留磁區數)", NUMBER_WORD, NUMBER_WORD, 14, 14, 0},
    {"FAT 份數", NUMBER_BYTE, NUMBER_BYTE, 16, 16, 0},
    // FAT32's root is a chain of clusters: its length shown is the cluster's.
    {"根目錄固定扇區數", ROOT_SECTORS, BYTE_WIDE, 17, 13, 0},
    {"分區總扇區數(小於32M使用)", WORD_TWICE, WORD_TWICE, 19, 19, 1},
    {"媒體描述字元", HEX_BYTE, HEX_BYTE, 21, 21, 0},
    {"每份 FAT 的扇區數", WORD_TWICE, DWORD_TWICE, 22, 36, 0},
    {"每軌的扇區數", NUMBER_WORD, NUMBER_WORD, 24, 24, 0},
    {"每磁柱的面(Sides)總數", NUMBER_WORD, NUMBER_WORD, 26, 26, 0},
    {"引導扇區前的扇區數(隱藏扇區數)", DWORD_TWICE, DWORD_TWICE, 28, 28, 0},
    {"分區總扇區數(大於32M使用)", DWORD_TWICE, DWORD_TWICE, 32, 32, 1},
    {"第一部硬盤的編號", HEX_BYTE, HEX_BYTE, 36, 64, 0},
    {"延伸引導扇區特徵碼(29h)", HEX_BYTE, HEX_BYTE, 38, 66, 0},
    {"磁盤序號", SERIAL, SERIAL, 39, 67, 0},
    {"磁盤標名", TEXT, TEXT, 43, 71, 11},
    {"檔案系統種類", TEXT, TEXT, 54, 82, 8},
};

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
        c_printf("%-13s", "未使用");
      } else {
        c_printf("%-10u (%04Xh)", Word(p), Word(p));
      }
      break;
    case DWORD_TWICE:
      if (length == 1 && Dword(p) == 0) {
        c_printf("%-22s", "未使用");
      } else {
        c_printf("%-10lu (%08lXh)", Dword(p), Dword(p));
      }
      break;
    case ROOT_SECTORS:
      c_printf("%-5u", Word(p) / 16);
      break;
    case BYTE_WIDE:
      c_printf("%-5u", p[0]);
      break;
    case SERIAL:
      c_printf("%04X-%04X(hex)", Word(p + 2), Word(p));
      break;
  }
}

}  // namespace

void PrintBootSectorFields(const uint8_t* sector) {
  bool fat32 = FatType(sector) == 32;
  int row = 4;
  for (const Field& f : FIELDS) {
    c_printf_at(4, row++, "%34.34s： ", f.label);
    SetColor(0x1E);
    PrintValue(sector, fat32 ? f.kind32 : f.kind, fat32 ? f.at32 : f.at, f.length);
    SetColor(0x1F);
  }
}
