// Recording an entry's virtual keys: raw BIOS keystroke words, Alt-Z ends.
#include "bootedit/advanced_settings.h"
#include "bootedit/item_picker.h"
#include "bootedit/item_settings.h"
#include "bootedit/menu_state.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/panels.h"

// Recording starts from no keys, so Alt-Z pressed first empties the list. Esc is recorded like
// other keys; once all slots are full, further keys only beep until Alt-Z ends the loop.
void RecordVirtualKeys(BootItem* entries) {
  int number = PickBootItem(entries, 1);
  if (number == 0) return;
  BootItem* item = &entries[number - 1];
  int count = 0;
  for (;;) {
    ShowMessageLine(Text(EDIT_RECORD_KEYS), count);
    uint16_t word = BiosGetKey();
    if (word == KEYSTROKE_ALT_Z) break;
    if (!AddVirtualKey(item, &count, word)) Beep();
  }
  EndVirtualKeys(item, count);
  gs_MenuModified = 1;
}
