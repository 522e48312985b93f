// Typing a new system ID for a record, with the list of the known IDs on the screen.
#include <cstdio>
#include <cstdlib>

#include "bios/keyboard.h"
#include "bootmgr/type_names.h"
#include "partition/partition_edit.h"
#include "partition/screen/tool_state.h"
#include "partition/tool/tool_dialogs.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/message_box.h"

namespace {

// Fills four columns, each 19 cells wide, from left to right: position 5 lands in column 3 + 19 =
// 22 on row 2.
void ListKnownIds() {
  SetColor(0x1F);
  ClearCells(1, 1, 80, 24);
  int position = 0;
  for (int id = 0; id < 256; ++id) {
    // Skipped before position is raised, so unnamed IDs leave no gaps.
    if (!HasTypeName(id)) continue;
    int column = 3 + 19 * (position % 4);
    int row = 1 + position / 4;
    ++position;
    // Rows 1 to 23 hold 92 names; a further one would get row 24, where the ID is typed.
    if (row > 23) break;  // the field's row stays free
    SetColor(0x1E);
    c_printf_at(column, row, "%02x ", id);
    SetColor(0x1F);
    c_printf("%s", TypeName(id));
  }
}

}  // namespace

void SystemIdDialog(PartList* list, int index) {
  if (index < 0 || index >= list->count) return;
  PartInfo* p = &list->entries[index];
  ListKnownIds();
  char text[3];
  for (;;) {
    // Done anew on each round, so a field entered empty shows the current ID again.
    std::snprintf(text, sizeof text, "%02X", p->systemId & 0xFF);
    SetColor(0x1F);
    c_printf_at(3, 24, Text(PART_ENTER_SYSTEM_ID));
    uint16_t key = InputLine(text, 2, INPUT_ESCAPE | INPUT_HEX | INPUT_EDIT);
    if (key == KEY_ESC) return;
    if (text[0] != '\0') break;
  }
  auto type = static_cast<uint16_t>(std::strtoul(text, nullptr, 16));
  // The same ID ends here, before SetSystemId can change the list.
  if (type == p->systemId) return;
  // Kept because the record may stand at another index after SetSystemId; the number finds it
  // again below.
  int16_t number = p->number;
  int result = SetSystemId(list, index, type);
  if (result == SET_TYPE_EXT_EXISTS) {
    ShowError(ERR_EXT_EXISTS);
  } else if (result == SET_TYPE_BAD_START) {
    InfoBox(Text(PART_NOT_EXTENDED_HERE));
  } else if (result == SET_TYPE_BECAME_EXTENDED) {
    int found = FindByNumber(list, number);
    // FindByNumber counts from 1, hence found - 1. The logicals are read again only if the user
    // agrees.
    if (found > 0 && HasResidualLogicalTable(&list->entries[found - 1])) ReloadLogicals(list);
  }
}
