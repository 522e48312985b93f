/*
 * Builds its inputs on the one shared form: flags are set, fields are added, FormRun edits the
 * buffers and FormLastKey tells how the input ended. InputLine is the base; InputNumber repeats it
 * until the text parses and lies in range, and InputFileName runs it behind a prompt, with the
 * write checks on top. InputCHS lays out four fields of its own instead. The form and gs_LineFlags
 * serve one input at a time.
 */
#include "ui/input_dialogs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bios/keyboard.h"
#include "disk/drives.h"
#include "dos/dos_files.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/save_stack.h"

namespace {

constexpr int NUMBER_WIDTH_LIMIT = 10;

// The flags of the InputLine running now, for its key filter.
uint16_t gs_LineFlags;

// Password input drops all four arrows whatever the other flags say. Space and Escape work the
// other way round: they are dropped unless their flag lets them through.
int LineKeyFilter(uint16_t* key) {
  bool password = gs_LineFlags & INPUT_PASSWORD;
  switch (*key) {
    case KEY_LEFT:
    case KEY_RIGHT:
      return password || (gs_LineFlags & INPUT_NO_LEFT_RIGHT);
    case KEY_UP:
    case KEY_DOWN:
      return password || (gs_LineFlags & INPUT_NO_UP_DOWN);
    case KEY_SPACE:
      return !(gs_LineFlags & INPUT_SPACE);
    case KEY_ESC:
      return !(gs_LineFlags & INPUT_ESCAPE);
    default:
      return 0;
  }
}

// The order of the tests matters: InputNumber always adds INPUT_DECIMAL, so hex and signed must be
// looked at first or their fields would take plain digits only.
const char* LinePicture(uint16_t flags) {
  if (flags & INPUT_PASSWORD) return "@P";
  if (flags & INPUT_HEX) return "@H";
  if (flags & INPUT_SIGNED) return "@#";
  if (flags & INPUT_DECIMAL) return "@9";
  return nullptr;
}

// The number in text; false when it does not fit 32 bits.
bool ParseNumber(const char* text, int base, uint32_t* number) {
  // strtoull gives 0 for a text without digits and its largest value on overflow; a minus wraps,
  // so "-5" becomes 2^64 - 5. The last two fail the 32-bit test.
  unsigned long long n = std::strtoull(text, nullptr, base);
  if (n > 0xFFFFFFFFull) return false;
  *number = static_cast<uint32_t>(n);
  return true;
}

uint32_t NumberOr(const char* text, uint32_t empty) {
  if (text[0] == '\0') return empty;
  uint32_t n;
  return ParseNumber(text, 10, &n) ? n : 0xFFFFFFFFu;
}

int ToUpper(int key) {
  return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

// 1 when name may be written; otherwise the box says why and 0.
int MayWrite(const char* name) {
  switch (FileWriteRefusal(name)) {
    case FILE_IS_DRIVE:
      ErrorBox(Text(UI_FILE_IS_DRIVE));
      return 0;
    case FILE_NOT_REGULAR:
      ErrorBox(Text(UI_FILE_NOT_REGULAR));
      return 0;
    default:
      return 1;
  }
}

}  // namespace

uint16_t InputLine(char* text, int width, uint16_t flags) {
  // A key filter is handed nothing but the key, so the flags must be in place before FormRun
  // starts calling it.
  gs_LineFlags = flags;
  // The form's reset flags 0x0A38 include FORM_AUTO_ADVANCE (0x0008); unless cleared, filling the
  // field would act as Enter even without INPUT_END_WHEN_FULL.
  FormClearFlags(0xFFFF);
  FormSetFlags(FORM_IGNORE_KEYS | FORM_HOME_ON_ENTRY | FORM_BELL | FORM_CENTER_HELP |
               (flags & INPUT_END_WHEN_FULL ? FORM_AUTO_ADVANCE : 0));
  if (!(flags & INPUT_EDIT)) text[0] = '\0';
  int x, y;
  GetXY(&x, &y);
  FormAddField(x + 1, y + 1, nullptr, width, text, nullptr, LinePicture(flags), false, nullptr,
               nullptr, LineKeyFilter, nullptr);
  FormRun(1);
  uint16_t key = FormLastKey();
  PutRepeat('\b', width);
  c_printf("%-*s", width, flags & INPUT_PASSWORD ? " " : text);
  // The cursor goes back to the field's start, where InputNumber prints its result or asks again.
  PutRepeat('\b', width);
  return key;
}

uint16_t InputNumber(uint32_t* value, uint32_t min, uint32_t max, int width, uint16_t flags) {
  if (width > NUMBER_WIDTH_LIMIT) width = NUMBER_WIDTH_LIMIT;
  if (min > max) {
    uint32_t t = min;
    min = max;
    max = t;
  }
  bool hex = flags & INPUT_HEX;
  char text[NUMBER_WIDTH_LIMIT + 1];
  // Unsigned: a value of 2^31 or more shown signed would start with "-" and be refused.
  if (flags & INPUT_EDIT) std::snprintf(text, sizeof text, hex ? "%X" : "%u", *value);
  uint32_t number;
  uint16_t key;
  for (;;) {
    // A refused text is asked for again: with INPUT_EDIT it is still there to correct, otherwise
    // InputLine empties it.
    key = InputLine(text, width, flags | INPUT_DECIMAL);
    if (key == KEY_ESC) return key;
    if (text[0] == '-') continue;
    // Without INPUT_EMPTY_IS_MIN an empty text parses as 0, so it is accepted only when min is 0.
    if ((flags & INPUT_EMPTY_IS_MIN) && text[0] == '\0') {
      number = min;
    } else if (!ParseNumber(text, hex ? 16 : 10, &number)) {
      continue;
    }
    if (number >= min && number <= max) break;
  }
  char shown[NUMBER_WIDTH_LIMIT + 1];
  std::snprintf(shown, sizeof shown, hex ? "%X" : "%u", number);
  c_printf("%-*s", width, shown);
  PutRepeat('\b', width);
  *value = number;
  return key;
}

uint16_t InputNumber16(uint16_t* value, uint16_t min, uint16_t max, int width, uint16_t flags) {
  uint32_t wide = *value;
  uint16_t key = InputNumber(&wide, min, max, width, flags);
  *value = static_cast<uint16_t>(wide);
  return key;
}

uint16_t InputCHS(uint32_t* cylinder, uint32_t* head, uint32_t* sector, uint32_t* linear) {
  ShowMessageLine(Text(UI_CHS_HINT));
  char cylinderText[11], headText[4], sectorText[3], linearText[11] = "";
  std::snprintf(cylinderText, sizeof cylinderText, "%u", *cylinder);
  // The clamps keep the numbers within the buffers: snprintf would cut head 1000 to "100", where
  // 255 is shown instead.
  std::snprintf(headText, sizeof headText, "%u", *head < 256 ? *head : 255);
  std::snprintf(sectorText, sizeof sectorText, "%u", *sector < 64 ? *sector : 63);
  SaveRegion(24, 9, 52, 17);
  DrawPanel(24, 9, 52, 17, nullptr);
  FormClearFlags(0xFFFF);
  FormSetFlags(FORM_IGNORE_KEYS | FORM_KEEP_POSITION | FORM_BELL | FORM_CENTER_HELP);
  FormAddSimple(28, 10, Text(UI_CHS_CYLINDER), 10, cylinderText, "@9");
  FormAddSimple(28, 12, Text(UI_CHS_HEAD), 3, headText, "@9");
  FormAddSimple(28, 14, Text(UI_CHS_SECTOR), 2, sectorText, "@9");
  FormAddSimple(28, 16, Text(UI_CHS_LINEAR), 10, linearText, "@9");
  FormRun(1);
  uint16_t key = FormLastKey();
  const DriveInfo* drive = gs_WorkDrive;
  // linearText starts empty, so any text in it was typed here and takes precedence over the three
  // CHS fields.
  if (linearText[0] != '\0') {
    *linear = NumberOr(linearText, 0);
    if (drive != nullptr && *linear < drive->totalSectors) {
      LbaToChs(*linear, cylinder, head, sector, drive);
    }
  } else {
    *cylinder = NumberOr(cylinderText, 0);
    *head = NumberOr(headText, 0);
    *sector = NumberOr(sectorText, 1);
    if (drive != nullptr) *linear = ChsToLba(*cylinder, *head, *sector, drive);
  }
  RestoreRegion(24, 9, 52, 17);
  return key;
}

int AskYesNoOnLine(const char* text) {
  ShowMessageLine("%s", text);
  SetColor(0x3F);
  c_printf(" \b");
  int key;
  do {
    key = ToUpper(GetKey());
  } while (key != 'Y' && key != 'N');
  SetColor(0x1F);
  return key == 'Y' ? 1 : 0;
}

int InputFileName(char* name, int width) {
  ShowMessageLine(Text(UI_FILE_NAME_PROMPT));
  uint16_t key = InputLine(name, width, INPUT_ESCAPE);
  ShowMessageLine(nullptr);
  return key != KEY_ESC && name[0] != '\0' ? 1 : 0;
}

int ConfirmOverwrite(const char* name) {
  if (FileExists(name, F_OK) == -1) return 1;
  return AskYesNo(BOX_WARNING, Text(UI_FILE_OVERWRITE));
}

int AskFileName(char* name, int width, bool forWriting) {
  name[0] = '\0';
  if (!InputFileName(name, width)) return 0;
  // MayWrite goes first so that a drive or a file that is not regular gets its box and not the
  // overwrite question.
  return !forWriting || (MayWrite(name) && ConfirmOverwrite(name));
}

int AskNameToWrite(char* name, int width) {
  for (;;) {
    name[0] = '\0';
    if (!InputFileName(name, width)) return 0;
    if (MayWrite(name) && ConfirmOverwrite(name)) return 1;
  }
}
