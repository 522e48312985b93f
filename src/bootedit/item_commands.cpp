// The commands on whole entries: add, modify, delete, insert and move, around the entry editor
// and the ordering rules.
#include "bios/keyboard.h"
#include "bootedit/boot_item_editor.h"
#include "bootedit/boot_menu_panel.h"
#include "bootedit/item_picker.h"
#include "bootedit/item_rules.h"
#include "text/texts.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

BootMenu& Header() {
  return gs_MenuBlock.menu;
}

}  // namespace

int AddBootItem(BootItem* entries, PartList* list) {
  // The count rises before the editor runs, so that the new entry, number 4 in a menu of 3,
  // already belongs to the menu; a cancelled edit lowers it again.
  int number = ++Header().itemCount;
  if (EditBootItem(entries, list, number) == 0) return 0;
  --Header().itemCount;
  return -1;
}

int ModifyBootItem(BootItem* entries, PartList* list) {
  int number = PickBootItem(entries, 1);
  // 0 stands for Esc and for an empty menu alike, so the editor is not started without an entry.
  if (number == 0) return -1;
  return EditBootItem(entries, list, number);
}

int DeleteBootItem(BootItem* entries) {
  int number = PickBootItem(entries, 1);
  if (number == 0) return -1;
  if (!AskYesNo(BOX_DIALOGUE, Text(EDIT_CONFIRM_DELETE))) return -1;
  RemoveItem(&Header(), entries, number);
  return 0;
}

// With no entry or just one, position 1 is taken without asking.
int InsertBootItem(BootItem* entries, PartList* list) {
  int position = 1;
  if (Header().itemCount > 1) {
    position = PickBootItem(entries, 1);
    if (position == 0) return -1;
  }
  OpenItemSlot(&Header(), entries, position);
  // The panel is drawn from the shifted array, so that the list includes the open slot.
  DrawBootMenuPanel(entries, Header().itemCount);
  if (EditBootItem(entries, list, position) == 0) return 0;
  CloseItemSlot(&Header(), entries, position);
  return -1;
}

int MoveBootItem(BootItem* entries) {
  ShowMessageLine("%s", Text(EDIT_ASK_MOVE_FROM));
  int from = PickBootItem(entries, 1);
  if (from == 0) return -1;
  ShowMessageLine("%s", Text(EDIT_ASK_MOVE_TO));
  // The bar starts on the entry being moved, so accepting it at once leaves the order as it was.
  int to = PickBootItem(entries, from);
  if (to == 0 || to == from) return -1;
  MoveItem(&Header(), entries, from, to);
  return 0;
}
