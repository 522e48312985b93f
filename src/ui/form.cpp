/*
 * Runs a fill-in form of text fields on the console. FormAddField gathers the fields in the one
 * gs_Form; FormRun draws them and loops, reading a key for the current field, while ProcessKey
 * edits the text or moves on, until FORM_DONE is set. Edits go straight into the callers' buffers.
 * FormRun then empties the form, so fields and flags have to be set again before each run. Since
 * this state is shared, a field's callbacks must not add fields or run another form.
 */
#include "ui/form.h"

#include <cstring>

#include "bios/keyboard.h"
#include "screen/text_screen.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/panels.h"

namespace {

// Field kinds.
constexpr uint16_t FIELD_PROTECTED = 0x01;
constexpr uint16_t FIELD_PASSWORD = 0x02;
constexpr uint16_t FIELD_NUMERIC = 0x04;

constexpr uint8_t FIELD_NORMAL_COLOR = 0x3F;
constexpr uint8_t FIELD_CURRENT_COLOR = 0x3E;
constexpr uint8_t FIELD_PROTECTED_COLOR = 0x37;
constexpr uint8_t FINAL_COLOR = 0x1F;
constexpr uint8_t HELP_COLOR = 0x1E;

constexpr int HELP_COLUMN = 1;
constexpr int HELP_ROW = 23;

enum class Look { NORMAL, CURRENT, FINAL };

// Columns and rows are 1-based. The strings and the text buffer belong to the caller and have to
// outlive FormRun, as only their pointers are kept. remembered is the 0-based cursor position the
// field was left with.
struct Field {
  uint16_t kind;
  uint8_t normalColor;
  uint8_t currentColor;
  uint8_t protectedColor;
  int remembered;
  int width;
  int column, row;            // the prompt
  int inputColumn, inputRow;  // behind the prompt
  const char* prompt;
  const char* picture;
  const char* help;
  char* text;
  FieldCompute compute;
  FieldValidator validator;
  FieldKeyFilter filter;
  FieldKeyHandler handler;
};

struct Form {
  uint16_t flags = FORM_RESET_FLAGS;
  Field fields[FORM_FIELD_LIMIT];
  // The current field's text as it was on entry, which Ctrl-U brings back.
  char undo[FIELD_WIDTH_LIMIT + 1];
  int count = 0;
  uint16_t lastKey = 0;
  int current = 0;
  int helpColumn = HELP_COLUMN;
  int helpRow = HELP_ROW;
  int position = 0;
};

Form gs_Form;

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
bool IsUpper(int c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLower(int c) {
  return c >= 'a' && c <= 'z';
}
bool IsLetter(int c) {
  return IsUpper(c) || IsLower(c);
}
bool IsHexDigit(int c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsNumericRule(char c) {
  return c == '9' || c == 'H' || c == '#';
}

int Length(const char* text) {
  return static_cast<int>(std::strlen(text));
}

// Copies src into dst as exactly width characters: cut, or padded with blanks.
void CopyPadded(char* dst, const char* src, int width) {
  int length = Length(src);
  if (length > width) length = width;
  std::memcpy(dst, src, static_cast<size_t>(length));
  std::memset(dst + length, ' ', static_cast<size_t>(width - length));
  dst[width] = '\0';
}

// A picture is numeric if its rule after '@', or each of its first width characters, is a numeric
// rule: "999" is numeric for width 3 but not for width 4. A password's picture is dropped, so that
// PictureAccepts lets every character through.
uint16_t ClassifyPicture(const char** picture, int width) {
  const char* p = *picture;
  if (p == nullptr) return 0;
  bool numeric = p[0] == '@' ? IsNumericRule(p[1]) : Length(p) >= width;
  for (int i = 0; p[0] != '@' && numeric && i < width; ++i) numeric = IsNumericRule(p[i]);
  if (numeric) return FIELD_NUMERIC;
  if (std::strchr(p, 'P') != nullptr) {
    *picture = nullptr;
    return FIELD_PASSWORD;
  }
  return 0;
}

// Whether the picture lets *c be typed at position; F and T convert the letter.
bool PictureAccepts(const char* picture, int position, int* c) {
  if (picture == nullptr) return true;
  // '@' applies the one rule behind it to every position. Without it each position has its own
  // rule, and a position beyond the picture's end gets 0, which refuses the key.
  char rule = picture[0] == '@' ? picture[1] : position < Length(picture) ? picture[position] : 0;
  switch (rule) {
    case '9':
      return IsDigit(*c);
    case '#':
      return IsDigit(*c) || (position == 0 && (*c == '+' || *c == '-'));
    case 'H':
      return IsHexDigit(*c);
    case 'A':
      return IsLetter(*c);
    case 'U':
      return IsUpper(*c);
    case 'L':
      return IsLower(*c);
    case 'F':
      if (IsLower(*c)) *c -= 'a' - 'A';
      return IsLetter(*c);
    case 'T':
      if (IsUpper(*c)) *c += 'a' - 'A';
      return IsLetter(*c);
    case 'C':
      return true;
    default:
      return false;
  }
}

void DrawField(const Field& f, Look look, bool withHelp) {
  if (withHelp && f.help != nullptr) {
    SetColor(HELP_COLOR);
    if (gs_Form.flags & FORM_CENTER_HELP) {
      PrintCentered(gs_Form.helpRow, f.help);
    } else {
      c_printf_at(gs_Form.helpColumn, gs_Form.helpRow, f.help);
    }
  }
  uint8_t color = look == Look::CURRENT  ? f.currentColor
                  : look == Look::NORMAL ? f.normalColor
                                         : FINAL_COLOR;
  SetColor(f.kind & FIELD_PROTECTED ? f.protectedColor : color);
  MoveTo(f.inputColumn, f.inputRow);
  int length = Length(f.text);
  for (int i = 0; i < length; ++i) {
    auto c = static_cast<uint8_t>(f.text[i]);
    if (f.kind & FIELD_PASSWORD) {
      c = '!';
    } else if (c < 0x20 || c > 0xFE) {
      c = '.';
    }
    PutChar(c);
  }
  // Blanks the rest of the field, so that characters deleted from the text vanish from the screen
  // too.
  PutRepeat(' ', f.width - length);
}

Field& Current() {
  return gs_Form.fields[gs_Form.current];
}

void Refuse() {
  if (gs_Form.flags & FORM_BELL) Beep();
}

// A protected field can be left whatever its validator would say, since the user could not type a
// correction into it.
bool MayLeave(const Field& f) {
  if ((f.kind & FIELD_PROTECTED) || f.validator == nullptr || f.validator(f.text)) return true;
  Refuse();
  return false;
}

void Done() {
  gs_Form.flags |= FORM_DONE;
}

void MoveUp() {
  if (!MayLeave(Current())) return;
  // The help is drawn along with the field; if the form stays here, FormRun's next round draws it
  // as current again.
  DrawField(Current(), Look::NORMAL, true);
  if (gs_Form.current > 0) {
    --gs_Form.current;
  } else if (gs_Form.flags & FORM_EXIT_AT_ENDS) {
    Done();
  } else {
    Refuse();
  }
}

void MoveDown() {
  if (!MayLeave(Current())) return;
  DrawField(Current(), Look::NORMAL, true);
  if (gs_Form.current < gs_Form.count - 1) {
    ++gs_Form.current;
  } else if (gs_Form.flags & FORM_EXIT_AT_ENDS) {
    Done();
  } else {
    Refuse();
  }
}

void Accept() {
  if (!MayLeave(Current())) return;
  DrawField(Current(), Look::NORMAL, true);
  if (gs_Form.current == gs_Form.count - 1) {
    Done();
  } else {
    ++gs_Form.current;
  }
  gs_Form.position = 0;
}

void DeleteAt(char* text, int position) {
  int length = Length(text);
  if (position < length) {
    // The count takes in the terminator: deleting at 1 in "abcd" moves the three bytes 'c', 'd'
    // and the final zero.
    std::memmove(text + position, text + position + 1, static_cast<size_t>(length - position));
  }
}

void Type(uint16_t key) {
  Field& f = Current();
  int c = key;
  int& position = gs_Form.position;
  if ((f.kind & FIELD_PROTECTED) || c < 0x20 || c > 0xFF) return;
  if (!PictureAccepts(f.picture, position, &c)) return;
  char* text = f.text;
  int length = Length(text);
  // The cursor may stand beyond the text. With "12" and the cursor at position 4, typing 3 gives
  // "123" in a numeric field, and "12", two blanks and "3" in others.
  if (position >= length) {
    if (f.kind & FIELD_NUMERIC) {
      position = length;
    } else {
      std::memset(text + length, ' ', static_cast<size_t>(position - length));
    }
    text[position + 1] = '\0';
  } else if (gs_Form.flags & FORM_INSERT) {
    // In a full field the last character drops out: with width 5, inserting at 1 in "abcde" gives
    // end 4, moves "bcd" one to the right and loses 'e'.
    int end = length < f.width - 1 ? length : f.width - 1;
    std::memmove(text + position + 1, text + position, static_cast<size_t>(end - position));
    text[end + 1] = '\0';
  }
  text[position] = static_cast<char>(c);
  ++position;
  if (position >= f.width && (gs_Form.flags & FORM_AUTO_ADVANCE)) {
    // Filling the field counts as Enter, so FORM_KEEP_POSITION does not override the position 0
    // that Accept sets.
    gs_Form.lastKey = KEY_ENTER;
    Accept();
  }
}

void ProcessKey(uint16_t key) {
  Field& f = Current();
  int& position = gs_Form.position;
  gs_Form.lastKey = key;
  switch (key) {
    case KEY_BACKSPACE:
      if (position > 0) --position;
      DeleteAt(f.text, position);
      break;
    case KEY_TAB:
    case KEY_DOWN:
      MoveDown();
      break;
    case KEY_SHIFT_TAB:
    case KEY_UP:
      MoveUp();
      break;
    case KEY_ENTER:
    case KEY_CTRL_Z:
      Accept();
      break;
    case KEY_CTRL_U:
      position = 0;
      CopyPadded(f.text, gs_Form.undo, f.width);
      break;
    case KEY_ESC:
      // Leaves without asking the validator, unlike F2.
      DrawField(f, Look::NORMAL, true);
      Done();
      break;
    case KEY_ALT_E:
      if (position < Length(f.text)) f.text[position] = '\0';
      break;
    case KEY_ALT_C:
      f.text[0] = '\0';
      position = 0;
      break;
    case KEY_F2:
      if (MayLeave(f)) {
        DrawField(f, Look::NORMAL, true);
        Done();
      }
      break;
    case KEY_HOME:
      position = 0;
      break;
    case KEY_LEFT:
      if ((gs_Form.flags & FORM_ARROWS_CROSS) && position == 0) {
        MoveUp();
      } else {
        // May reach -1 here; FormRun brings the position back into the field before using it.
        --position;
      }
      break;
    case KEY_RIGHT:
      ++position;
      if ((gs_Form.flags & FORM_ARROWS_CROSS) && position >= f.width) MoveDown();
      break;
    case KEY_END: {
      int length = Length(f.text);
      position = length < f.width - 1 ? length : f.width - 1;
      break;
    }
    case KEY_INSERT:
      gs_Form.flags ^= FORM_INSERT;
      break;
    case KEY_DELETE:
      DeleteAt(f.text, position);
      break;
    case KEY_CTRL_END:
      gs_Form.current = gs_Form.count - 1;
      break;
    case KEY_CTRL_HOME:
      gs_Form.current = 0;
      break;
    default:
      if (!IsExtendedKey(key)) {
        Type(key);
      } else if (!(gs_Form.flags & FORM_IGNORE_KEYS)) {
        // An extended key without a meaning here ends the form, and the caller can find out which
        // it was from FormLastKey.
        Done();
      }
      break;
  }
}

// The key that passes through a computed field: onwards in the direction the form came from.
uint16_t PassThroughKey() {
  bool first = gs_Form.current == 0;
  bool last = gs_Form.current == gs_Form.count - 1;
  bool exits = gs_Form.flags & FORM_EXIT_AT_ENDS;
  if (gs_Form.lastKey == KEY_UP) return first && !exits ? KEY_DOWN : KEY_UP;
  return last && !exits ? KEY_UP : KEY_DOWN;
}

uint16_t ReadFieldKey(Field& f) {
  for (;;) {
    uint16_t key = GetKey();
    // The filter may replace the key or, by returning true, discard it. The handler then sees the
    // replaced key, with position and field number counted from 1, and returns true if it has
    // dealt with it.
    if (f.filter != nullptr && f.filter(&key)) continue;
    if (f.handler != nullptr &&
        f.handler(key, f.text, gs_Form.position + 1, gs_Form.current + 1, f.width)) {
      continue;
    }
    return key;
  }
}

void ResetForm() {
  gs_Form.count = 0;
  gs_Form.flags = FORM_RESET_FLAGS;
  gs_Form.helpColumn = HELP_COLUMN;
  gs_Form.helpRow = HELP_ROW;
  gs_Form.position = 0;
}

}  // namespace

void FormClearFlags(uint16_t mask) {
  gs_Form.flags &= static_cast<uint16_t>(~mask);
}
void FormSetFlags(uint16_t mask) {
  gs_Form.flags |= mask;
}

// Adds a field and leaves the cursor just behind it. The text buffer needs width + 1 bytes,
// because its terminator is forced at width. Returns -1 when the form is full or width is below 1,
// and cuts a width above FIELD_WIDTH_LIMIT. Column 10 with a 6-character prompt and width 5 puts
// the input at 16 and the cursor at 21.
int FormAddField(int column, int row, const char* prompt, int width, char* text, const char* help,
                 const char* picture, bool protect, FieldCompute compute, FieldValidator validator,
                 FieldKeyFilter filter, FieldKeyHandler handler) {
  if (gs_Form.count >= FORM_FIELD_LIMIT || width < 1) return -1;
  if (width > FIELD_WIDTH_LIMIT) width = FIELD_WIDTH_LIMIT;
  Field& f = gs_Form.fields[gs_Form.count++];
  text[width] = '\0';
  int length = Length(text);
  int promptLength = prompt != nullptr ? Length(prompt) : 0;
  f.kind = ClassifyPicture(&picture, width);
  if (protect) f.kind |= FIELD_PROTECTED;
  f.normalColor = FIELD_NORMAL_COLOR;
  f.currentColor = FIELD_CURRENT_COLOR;
  f.protectedColor = FIELD_PROTECTED_COLOR;
  f.remembered = length < width - 1 ? length : width - 1;
  f.width = width;
  f.column = column;
  f.row = row;
  f.inputColumn = column + promptLength;
  f.inputRow = row;
  f.prompt = prompt;
  f.picture = picture;
  f.help = help;
  f.text = text;
  f.compute = compute;
  f.validator = validator;
  f.filter = filter;
  f.handler = handler;
  MoveTo(column + width + promptLength, row);
  return 0;
}

int FormAddSimple(int column, int row, const char* prompt, int width, char* text,
                  const char* picture) {
  return FormAddField(column, row, prompt, width, text, nullptr, picture, false, nullptr, nullptr,
                      nullptr, nullptr);
}

int FormRun(int initial) {
  uint8_t color = GetColor();
  SetCursor(1);
  if (initial > gs_Form.count || initial < 1) initial = 1;
  gs_Form.current = initial - 1;
  for (int i = 0; i < gs_Form.count; ++i) {
    Field& f = gs_Form.fields[i];
    if (f.prompt != nullptr) {
      MoveTo(f.column, f.row);
      // The prompt takes on the colour already on the screen at its place.
      SetColor(static_cast<uint8_t>(ReadCell() >> 8));
      PutString(f.prompt);
      int x, y;
      GetXY(&x, &y);
      // The cursor now stands behind the printed prompt; this replaces the column computed from
      // the prompt's length.
      f.inputColumn = x + 1;
      f.inputRow = y + 1;
    }
    DrawField(f, i == gs_Form.current ? Look::CURRENT : Look::NORMAL, false);
  }
  gs_Form.flags &= static_cast<uint16_t>(~FORM_DONE);
  gs_Form.lastKey = KEY_ENTER;
  if (gs_Form.count == 0) gs_Form.flags |= FORM_DONE;
  gs_Form.position = gs_Form.count > 0 ? gs_Form.fields[0].remembered : 0;
  int visited = -1;
  while (!(gs_Form.flags & FORM_DONE)) {
    // Runs before visited changes, so the position is stored with the field just left, not with
    // the one being entered.
    if (visited >= 0) gs_Form.fields[visited].remembered = gs_Form.position;
    Field& f = Current();
    DrawField(f, Look::CURRENT, true);
    if (gs_Form.current != visited) {
      visited = gs_Form.current;
      if (gs_Form.flags & FORM_HOME_ON_ENTRY) gs_Form.position = 0;
      // Taken on entry only; repeating it at each key would make Ctrl-U bring back the edited
      // text.
      CopyPadded(gs_Form.undo, f.text, FIELD_WIDTH_LIMIT);
    }
    // Brings back the position the field was last left with. Within the same field this changes
    // nothing, as it was stored at the top of the loop; after Enter the position set by Accept
    // stands.
    if ((gs_Form.flags & FORM_KEEP_POSITION) && gs_Form.lastKey != KEY_ENTER) {
      gs_Form.position = f.remembered;
    }
    if (gs_Form.position > f.width - 1) gs_Form.position = f.width - 1;
    if (gs_Form.position < 0) gs_Form.position = 0;
    MoveTo(f.inputColumn + gs_Form.position, f.inputRow);
    if (f.compute != nullptr) {
      CopyPadded(f.text, f.compute(), f.width);
      DrawField(f, Look::NORMAL, false);
      // A computed field reads no key: it shows its fresh value and is passed as if an arrow key
      // had been pressed.
      ProcessKey(PassThroughKey());
    } else {
      ProcessKey(ReadFieldKey(f));
    }
  }
  for (int i = 0; i < gs_Form.count; ++i) DrawField(gs_Form.fields[i], Look::FINAL, false);
  // Keeps lastKey, which the return value below and FormLastKey still need.
  ResetForm();
  SetColor(color);
  SetCursor(0);
  // Esc gives 0, yet whatever was typed before it remains in the callers' buffers.
  return gs_Form.lastKey == KEY_ESC ? 0 : 1;
}

uint16_t FormLastKey() {
  return gs_Form.lastKey;
}
