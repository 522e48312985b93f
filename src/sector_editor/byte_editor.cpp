// The byte editor on the hexadecimal display: one byte at a time as a one-field form, in the
// hexadecimal or the character column, on a copy of the sector that is written only after the
// question.
#include <cstdio>
#include <cstring>

#include "bios/keyboard.h"
#include "disk/drive_ops.h"
#include "disk/write_hold.h"
#include "screen/text_screen.h"
#include "sector_editor/sector_display.h"
#include "sector_editor/sector_views.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/form.h"
#include "ui/message_box.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of the text's leading hexadecimal digits, 0 when there are none.
uint8_t LeadingHex(const char* text) {
  unsigned value = 0;
  for (int i = 0; text[i] != '\0' && HexDigit(text[i]) >= 0; ++i) {
    value = value * 16 + static_cast<unsigned>(HexDigit(text[i]));
  }
  return static_cast<uint8_t>(value);
}

// Edits the byte at position in one column; the key that ended the form. The byte takes what
// the field holds also after Escape.
uint16_t EditByte(uint8_t* bytes, int position, bool characters) {
  FormClearFlags(FORM_IGNORE_KEYS | FORM_KEEP_POSITION);
  FormSetFlags(FORM_ARROWS_CROSS | FORM_HOME_ON_ENTRY | FORM_EXIT_AT_ENDS | FORM_AUTO_ADVANCE);
  int row = HexRow(position), j = position % 16;
  char text[3];
  if (characters) {
    text[0] = static_cast<char>(bytes[position]);
    text[1] = '\0';
    FormAddSimple(CHAR_COLUMN + j, row, nullptr, 1, text, nullptr);
  } else {
    std::snprintf(text, sizeof text, "%02X", bytes[position]);
    FormAddSimple(HEX_COLUMN + 3 * j, row, nullptr, 2, text, "HH");
  }
  FormRun(1);
  bytes[position] = characters ? static_cast<uint8_t>(text[0]) : LeadingHex(text);
  return FormLastKey();
}

// How the edit position moves after the key that ended a byte's form.
struct PositionMove {
  uint16_t key;
  int step;
};
const PositionMove POSITION_MOVES[] = {
    {KEY_TAB, 1},   {KEY_ENTER, 1}, {KEY_RIGHT, 1}, {KEY_SHIFT_TAB, -1},
    {KEY_LEFT, -1}, {KEY_UP, -16},  {KEY_DOWN, 16},
};

int Step(uint16_t key) {
  for (const PositionMove& m : POSITION_MOVES) {
    if (m.key == key) return m.step;
  }
  return 0;
}

}  // namespace

int EditSectorBytes(uint32_t lba, uint8_t* buffer, int half) {
  uint8_t copy[512];
  std::memcpy(copy, buffer, sizeof copy);
  DrawHelpRow(Text(SECTOR_EDIT_HELP));
  SetColor(HEX_COLOR);
  int position = 256 * half, shown = half;
  bool characters = false;
  uint16_t key = 0;
  while (position >= 0 && position < 512) {
    if (position / 256 != shown) {
      shown = position / 256;
      DrawHexHalf(copy, buffer, shown);
    }
    key = EditByte(copy, position, characters);
    DrawHexByte(position, copy[position],
                copy[position] != buffer[position] ? CHANGED_COLOR : HEX_COLOR);
    if (key == KEY_ESC) break;
    if (key == KEY_F3) characters = !characters;
    position += Step(key);
  }
  if (std::memcmp(copy, buffer, sizeof copy) != 0) {
    if (AskYesNo(BOX_ATTENTION, Text(SECTOR_SAVE_QUESTION))) {
      HoldDriveWrites();
      int written = WriteSectors(lba, 1, copy);
      ReleaseDriveWrites();
      if (written != 0) {
        ShowError(ERR_DISK_WRITE);
      } else {
        std::memcpy(buffer, copy, sizeof copy);
      }
    }
  } else if (key != KEY_ESC) {
    DialogueBox(Text(SECTOR_EDIT_ENDED));
  }
  return shown;
}
