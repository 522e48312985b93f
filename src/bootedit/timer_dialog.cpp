// The default entry and the countdown of the boot menu.
#include "bios/keyboard.h"
#include "bootedit/advanced_settings.h"
#include "bootedit/item_picker.h"
#include "text/texts.h"
#include "ui/input_dialogs.h"
#include "ui/panels.h"

namespace {

enum { FIXED_DEFAULT = 1, LAST_CHOICE = 2, NO_DEFAULT = 3 };

// The order must match the enum above, whose values are compared with the position that PickChoice
// returns.
constexpr Choice CHOICES[] = {
    {EDIT_DEFAULT_FIXED, 13},
    {EDIT_DEFAULT_LAST, 29},
    {EDIT_DEFAULT_NONE, 49},
};

}  // namespace

void SetDefaultAndTimer(BootItem* entries) {
  BootMenu& menu = gs_MenuBlock.menu;
  int choice = PickChoice(CHOICES, 3);
  if (choice == 0) return;
  if (choice == NO_DEFAULT) {
    // Without a default there is nothing to count down to, so the timer is switched off as well.
    menu.defaultItem = 0;
    menu.timer = -1;
    menu.lastIsDefault = 0;
    return;
  }
  int picked = 0;
  if (choice == FIXED_DEFAULT) {
    ShowMessageLine("%s", Text(EDIT_ASK_DEFAULT_ENTRY));
    picked = PickBootItem(entries, 1);
    if (picked == 0) return;
  }
  ShowMessageLine("%s", Text(EDIT_ASK_SECONDS));
  uint32_t seconds = 0;
  // Esc returns before a field is written, so the earlier default and countdown stay together. An
  // empty line gives 0 seconds, which boots at once.
  if (InputNumber(&seconds, 0, MAX_TIMER, 2, INPUT_ESCAPE | INPUT_EMPTY_IS_MIN) == KEY_ESC) return;
  menu.lastIsDefault = choice == LAST_CHOICE ? 1 : 0;
  // Last-choice mode starts from entry 1.
  menu.defaultItem = static_cast<uint8_t>(choice == LAST_CHOICE ? 1 : picked);
  menu.timer = static_cast<int16_t>(seconds);
}
