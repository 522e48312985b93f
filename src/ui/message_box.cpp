#include "ui/message_box.h"

#include <cstring>

#include "bios/keyboard.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/limit_report.h"
#include "ui/save_stack.h"

namespace {

// Box geometry, 1-based.
constexpr int REGION_LEFT = 21, REGION_TOP = 9, REGION_RIGHT = 62, REGION_BOTTOM = 16;
constexpr int FRAME_LEFT = 22, FRAME_RIGHT = 61, DIVIDER_ROW = 11;
constexpr int TEXT_COLUMN = 24, TEXT_WIDTH = 36, TITLE_ROW = 10, FIRST_TEXT_ROW = 12,
              TEXT_ROWS_END = 14, BOTTOM_ROW = 15;

constexpr uint8_t FRAME_COLOR = 0x3E, TEXT_COLOR = 0x3F, TITLE_COLOR = 0xBC, BOTTOM_COLOR = 0x5E,
                  NORMAL_COLOR = 0x1F;

struct BoxKindInfo {
  TextId title;
  bool bell;
};

const BoxKindInfo BOX_KINDS[] = {
    {UI_BOX_WARNING, true},   {UI_BOX_INFO, false},     {UI_BOX_ERROR, true},
    {UI_BOX_ATTENTION, true}, {UI_BOX_DIALOGUE, false}, {UI_BOX_FOUND_BUG, true},
};

bool IsBig5Pair(const char* p, int n) {
  if (n < 2) return false;
  auto lead = static_cast<uint8_t>(p[0]);
  auto trail = static_cast<uint8_t>(p[1]);
  return lead >= 0xA1 && lead <= 0xFE &&
         ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
}

// The bytes of p[0..n) that fit on one text row: at most TEXT_WIDTH, and never half of a
// double-byte character.
int FitRow(const char* p, int n) {
  int used = 0;
  while (used < n) {
    int width = IsBig5Pair(p + used, n - used) ? 2 : 1;
    if (used + width > TEXT_WIDTH) break;
    used += width;
  }
  return used;
}

// Prints a title or bottom line centred over the text area; the text is used as a format. A
// line wider than the area starts at its left edge instead of a column computed from a negative
// margin.
void PrintCenteredInBox(int row, const char* text) {
  int length = static_cast<int>(std::strlen(text));
  int column = TEXT_COLUMN + (length < TEXT_WIDTH ? (TEXT_WIDTH - length) / 2 : 0);
  c_printf_at(column, row, text);
}

void DrawText(const char* text) {
  const char* p = text;
  for (int row = FIRST_TEXT_ROW; *p != '\0' && row < TEXT_ROWS_END; ++row) {
    const char* lineFeed = std::strchr(p, '\n');
    int length =
        lineFeed != nullptr ? static_cast<int>(lineFeed - p) : static_cast<int>(std::strlen(p));
    int shown = FitRow(p, length);
    if (shown > 0) c_printf_at(TEXT_COLUMN, row, "%-*.*s", shown, shown, p);
    p = lineFeed != nullptr ? lineFeed + 1 : p + shown;
  }
}

int KindBox(BoxKind kind, const char* text, const char* bottom) {
  return MessageBox(Text(BOX_KINDS[kind].title), text, bottom, BOX_KINDS[kind].bell);
}

int ToUpper(uint16_t key) {
  return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

}  // namespace

int MessageBox(const char* title, const char* text, const char* bottom, bool bell) {
  SaveRegion(REGION_LEFT, REGION_TOP, REGION_RIGHT, REGION_BOTTOM);
  static const int dividers[] = {DIVIDER_ROW, 0};
  SetColor(FRAME_COLOR);
  ClearArea(REGION_LEFT - 1, REGION_TOP - 1, REGION_RIGHT - 1, REGION_BOTTOM - 1);
  DrawFrame(FRAME_LEFT, REGION_TOP, FRAME_RIGHT, REGION_BOTTOM, dividers);
  if (title != nullptr) {
    SetColor(TITLE_COLOR);
    ClearArea(TEXT_COLUMN - 1, TITLE_ROW - 1, TEXT_COLUMN + TEXT_WIDTH - 2, TITLE_ROW - 1);
    PrintCenteredInBox(TITLE_ROW, title);
    SetColor(TEXT_COLOR);
  }
  if (text != nullptr) DrawText(text);
  SetColor(BOTTOM_COLOR);
  PrintCenteredInBox(BOTTOM_ROW, bottom != nullptr ? bottom : Text(UI_ANY_KEY_LINE));
  FlushKeys();
  SetColor(TEXT_COLOR);
  if (bell) Beep();
  uint16_t key = GetKey();
  RestoreRegion(REGION_LEFT, REGION_TOP, REGION_RIGHT, REGION_BOTTOM);
  SetColor(NORMAL_COLOR);
  return key;
}

int WarningBox(const char* text, const char* bottom) {
  return KindBox(BOX_WARNING, text, bottom);
}
int InfoBox(const char* text, const char* bottom) {
  return KindBox(BOX_INFO, text, bottom);
}
int ErrorBox(const char* text, const char* bottom) {
  return KindBox(BOX_ERROR, text, bottom);
}
int AttentionBox(const char* text, const char* bottom) {
  return KindBox(BOX_ATTENTION, text, bottom);
}
int DialogueBox(const char* text, const char* bottom) {
  return KindBox(BOX_DIALOGUE, text, bottom);
}

int FoundBug(const char* text) {
  KindBox(BOX_FOUND_BUG, text, "[ Press any key to terminate ]");
  // DOS finds the Ctrl-C at its next input check and raises the Ctrl-Break handling. Where
  // Ctrl-Break is ignored the program goes on; a DOS that hands the Ctrl-C on delivers it here.
  StuffKey(KEYSTROKE_CTRL_C);
  if (DosKeyPressed()) GetKey();
  return 0;
}

int AskYesNo(BoxKind kind, const char* text) {
  for (;;) {
    int key = ToUpper(KindBox(kind, text, Text(UI_YES_NO_BUTTONS)));
    if (key == 'Y') return 1;
    if (key == 'N') return 0;
  }
}

namespace {

int LimitErrorBox(const char* text) {
  return ErrorBox(text);
}

// The printing and the save stack reach the boxes through their hook, set before the program
// starts.
const LimitReport LIMIT_REPORT = {FoundBug, LimitErrorBox};
const bool REPORT_INSTALLED = (gs_LimitReport = &LIMIT_REPORT, true);

}  // namespace
