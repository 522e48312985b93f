/*
 * Prints one 512-byte FAT directory sector as a table of rows, decoding the raw 32-byte entries in
 * place. The entry loop builds the attribute text, then hands the entry to the long-name or the
 * short-name printer, which both write at the cursor the loop has set. A first byte of zero ends
 * the loop, and the rows left over are marked as unused. Nothing is kept between calls.
 */
#include "sector_editor/directory_sector.h"

#include <cstdio>

#include "screen/text_screen.h"
#include "ui/console_output.h"
#include "ui/panels.h"

namespace {

constexpr int ENTRY_SIZE = 32;
constexpr int ENTRIES = 16;
constexpr uint8_t ATTR_LONG_NAME = 0x0F;
constexpr uint8_t ATTR_VOLUME = 0x08;
constexpr uint8_t ATTR_DIRECTORY = 0x10;
constexpr uint8_t DELETED = 0xE5;

// Where the 13 name characters of a long-name entry lie, as 16-bit units.
const int LONG_NAME_UNITS[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

// Little-endian, so it works at any alignment: bytes 34h 12h give 1234h. The 32-bit result lets
// callers shift it left by 16.
uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8);
}

// "R H S V D A" with a "-" for every attribute bit (0 to 5) that is clear.
void AttributeText(uint8_t attr, char* text) {
  // The caller's buffer needs 12 bytes: six pairs of letter and space, with the last space
  // replaced by the terminator. Attribute 21h gives "R - - - - A".
  const char letters[] = "RHSVDA";
  for (int bit = 0; bit < 6; ++bit) {
    text[2 * bit] = attr & (1 << bit) ? letters[bit] : '-';
    text[2 * bit + 1] = ' ';
  }
  text[11] = '\0';
}

void ShowLongName(const uint8_t* e, const char* attributes) {
  uint8_t name[13];
  bool ended = false;
  for (int i = 0; i < 13; ++i) {
    // Takes the low byte of the 16-bit unit and drops the high one.
    uint8_t c = e[LONG_NAME_UNITS[i]];
    // Once a zero unit is met, the rest becomes blanks, which hides the FFFFh padding behind it.
    if (c == 0) ended = true;
    name[i] = ended ? ' ' : c;
  }
  SetColor(0x1B);
  PrintFiltered(0x20, 0xFE, name, 13, nullptr);
  c_printf("   長檔名  序號：%2Xh   加總檢驗：%02Xh %23s", e[0], e[13], attributes);
}

void ShowEntry(const uint8_t* e, const char* attributes) {
  const char* type = "檔案";
  uint8_t color = 0x1F;
  // Tested first, because a deleted entry keeps its attribute byte and would otherwise show as a
  // directory or label.
  if (e[0] == DELETED) {
    type = "刪除", color = 0x17;
  } else if (e[11] & ATTR_DIRECTORY) {
    type = "目錄", color = 0x1E;
  } else if (e[11] & ATTR_VOLUME) {
    type = "標籤", color = 0x1B;
  }
  SetColor(color);
  PrintFiltered(0x20, 0xFE, e, 8, nullptr);
  c_printf("  ");
  PrintFiltered(0x20, 0xFE, e + 8, 3, nullptr);
  uint32_t time = Word(e + 22), date = Word(e + 24);
  char dateText[32], timeText[16];
  std::snprintf(dateText, sizeof dateText, "%02u/%02u/%04u", date >> 5 & 0x0F, date & 0x1F,
                (date >> 9) + 1980);
  // Time 7BC0h gives 15:30: the top 5 bits are the hour, the next 6 the minute. The seconds are
  // not shown.
  std::snprintf(timeText, sizeof timeText, "%02u:%02u", time >> 11, time >> 5 & 0x3F);
  uint32_t size = Word(e + 28) | Word(e + 30) << 16;
  uint32_t cluster = Word(e + 26) | Word(e + 20) << 16;
  c_printf("   %-4.4s %10lu  %10.10s %5.5s %10lu  %s", type, static_cast<unsigned long>(size),
           dateText, timeText, static_cast<unsigned long>(cluster), attributes);
}

}  // namespace

void ShowDirectorySector(const uint8_t* sector) {
  SetColor(0x1F);
  c_printf_at(4, 4, "主檔名   附加名 型態       大小    日期     時間    啟始磁簇  R H S V D A");
  MoveTo(3, 5);
  PutStringTimes("-", 76);
  for (int i = 0; i < ENTRIES; ++i) {
    const uint8_t* e = sector + i * ENTRY_SIZE;
    MoveTo(4, 6 + i);
    // Zero marks the end of the directory, so later entries are not looked at. With i = 3, rows 9
    // to 21 are filled.
    if (e[0] == 0) {
      SetColor(0x17);
      for (int row = 6 + i; row <= 21; ++row) c_printf_at(4, row, "%-73.73s", "＜未使用＞");
      break;
    }
    char attributes[12];
    AttributeText(e[11], attributes);
    // Compares the whole byte: 0Fh contains the volume bit, so ShowEntry would call a long-name
    // piece a label. Deleted pieces come here too and show E5h as their sequence.
    if (e[11] == ATTR_LONG_NAME) {
      ShowLongName(e, attributes);
    } else {
      ShowEntry(e, attributes);
    }
  }
  SetColor(0x1F);
}
