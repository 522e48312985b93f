/*
 * Shifts the entry array and adjusts the header's count and default to match. Entry n sits at
 * entries[n - 1]; callers pass numbers within the list, and opening a slot needs room for one more
 * entry. Removing and opening store the new count before the last-choice rule runs, because that
 * rule reads it to tell an empty menu from one with entries.
 */
#include "bootedit/item_rules.h"

#include <cstring>

namespace {

void ZeroSlot(BootItem* slot) {
  std::memset(slot, 0, sizeof *slot);
}

// In last-choice mode any change of the order makes entry 1 the default.
bool LastChoiceRule(BootMenu* menu) {
  if (!menu->lastIsDefault) return false;
  menu->defaultItem = menu->itemCount > 0 ? 1 : 0;
  return true;
}

}  // namespace

void RemoveItem(BootMenu* menu, BootItem* entries, int number) {
  int count = menu->itemCount;
  // Deleting 2 of 5 moves entries 3 to 5 forward and leaves a second copy of entry 5, which is
  // then zeroed.
  std::memmove(&entries[number - 1], &entries[number], sizeof(BootItem) * (count - number));
  ZeroSlot(&entries[count - 1]);
  menu->itemCount = static_cast<uint8_t>(count - 1);
  if (LastChoiceRule(menu)) return;
  if (menu->defaultItem > number) {
    --menu->defaultItem;
  } else if (menu->defaultItem == number) {
    // No default: the menu waits for a choice, as after clearing the default.
    menu->defaultItem = 0;
    menu->timer = -1;
  }
}

void OpenItemSlot(BootMenu* menu, BootItem* entries, int position) {
  int count = menu->itemCount;
  std::memmove(&entries[position], &entries[position - 1],
               sizeof(BootItem) * (count - position + 1));
  ZeroSlot(&entries[position - 1]);
  entries[position - 1].hideSameClass = 1;
  menu->itemCount = static_cast<uint8_t>(count + 1);
  if (LastChoiceRule(menu)) return;
  // A slot opened at 2 turns default 3 into 4; default 1 stays.
  if (menu->defaultItem >= position) ++menu->defaultItem;
}

void CloseItemSlot(BootMenu* menu, BootItem* entries, int position) {
  int count = menu->itemCount;
  std::memmove(&entries[position - 1], &entries[position], sizeof(BootItem) * (count - position));
  ZeroSlot(&entries[count - 1]);
  menu->itemCount = static_cast<uint8_t>(count - 1);
  if (menu->defaultItem >= position) --menu->defaultItem;
}

void MoveItem(BootMenu* menu, BootItem* entries, int from, int to) {
  if (!LastChoiceRule(menu)) {
    // Moving 2 to 4 turns default 2 into 4, 3 into 2 and 4 into 3; moving 4 to 2 turns default 2
    // into 3.
    int d = menu->defaultItem;
    if (d == from) {
      d = to;
    } else if (to <= d && d < from) {
      ++d;
    } else if (from < d && d <= to) {
      --d;
    }
    menu->defaultItem = static_cast<uint8_t>(d);
  }
  // The shift overwrites the slot at from, so the entry is copied out first.
  BootItem moved = entries[from - 1];
  if (from < to) {
    std::memmove(&entries[from - 1], &entries[from], sizeof(BootItem) * (to - from));
  } else {
    std::memmove(&entries[to], &entries[to - 1], sizeof(BootItem) * (from - to));
  }
  entries[to - 1] = moved;
}
