// The three settings of an entry that are one yes/no question each.
#include "bootedit/advanced_settings.h"
#include "bootedit/item_picker.h"
#include "text/texts.h"
#include "ui/message_box.h"

namespace {

struct Question {
  TextId text;
  uint8_t BootItem::*field;
  uint8_t yes;  // stored for Y; N stores the other value
};

constexpr Question HIDE_SAME_CLASS = {EDIT_ASK_HIDE_SAME_CLASS, &BootItem::hideSameClass, 1};
constexpr Question KEEP_ACTIVE = {EDIT_ASK_KEEP_ACTIVE, &BootItem::keepActive, 1};
constexpr Question DISK_SWAP = {EDIT_ASK_DISK_SWAP, &BootItem::noSwap, 0};

void Ask(BootItem* entries, const Question& question) {
  int number = PickBootItem(entries, 1);
  if (number == 0) return;
  bool yes = AskYesNo(BOX_DIALOGUE, Text(question.text)) != 0;
  entries[number - 1].*question.field = yes ? question.yes : static_cast<uint8_t>(!question.yes);
}

}  // namespace

void SetDiskSwap(BootItem* entries) {
  Ask(entries, DISK_SWAP);
}

void SetHideSameClass(BootItem* entries) {
  Ask(entries, HIDE_SAME_CLASS);
}

void SetKeepActive(BootItem* entries) {
  Ask(entries, KEEP_ACTIVE);
}
