// The three settings of an entry that are one yes/no question each.
#include "bootedit/advanced_settings.h"
#include "bootedit/item_picker.h"
#include "ui/message_box.h"

namespace {

struct Question {
  const char* text;
  uint8_t BootItem::*field;
  uint8_t yes;  // stored for Y; N stores the other value
};

constexpr Question HIDE_SAME_CLASS = {"開 機 時 隱 藏 同 類 主 分 區 ？", &BootItem::hideSameClass,
                                      1};
constexpr Question KEEP_ACTIVE = {"保持活動分區在前次開機狀態？", &BootItem::keepActive, 1};
constexpr Question DISK_SWAP = {"開機時設為第一部硬盤 (用INT 13h)？\nDOS、Windows 專用。",
                                &BootItem::noSwap, 0};

void Ask(BootItem* entries, const Question& question) {
  int number = PickBootItem(entries, 1);
  if (number == 0) return;
  bool yes = AskYesNo(BOX_DIALOGUE, question.text) != 0;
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
