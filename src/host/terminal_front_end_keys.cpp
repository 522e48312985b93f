/*
 * Reads one key through curses and turns it into BIOS keystroke words. ReadTerminalKey sorts what
 * get_wch returns: key codes are looked up in the tables, an Escape is checked for a letter right
 * behind it, and other characters go through CharacterKeys. The codes in gs_ExtendedKeys depend on
 * the terminal, so those two keys decode to nothing until FindTerminalKeys has run.
 */
#include "host/terminal_front_end_keys.h"

#include <curses.h>

#include <climits>
#include <cwchar>

#include "host/pc_keystrokes.h"

namespace {

constexpr wint_t ESCAPE = 0x1B;
constexpr wint_t DELETE_CHARACTER = 0x7F;

struct CursesKey {
  int code;
  uint16_t keystroke;
};

// The keypad's corner keys sit where Home, PgUp, End and PgDn are; a VT220 keyboard has Find
// and Select in the places of Home and End.
constexpr CursesKey CURSES_KEYS[] = {
    {KEY_UP, KEYSTROKE_UP},          {KEY_DOWN, KEYSTROKE_DOWN},
    {KEY_LEFT, KEYSTROKE_LEFT},      {KEY_RIGHT, KEYSTROKE_RIGHT},
    {KEY_HOME, KEYSTROKE_HOME},      {KEY_END, KEYSTROKE_END},
    {KEY_PPAGE, KEYSTROKE_PGUP},     {KEY_NPAGE, KEYSTROKE_PGDN},
    {KEY_IC, KEYSTROKE_INSERT},      {KEY_DC, KEYSTROKE_DELETE},
    {KEY_BTAB, KEYSTROKE_SHIFT_TAB}, {KEY_BACKSPACE, KEYSTROKE_BACKSPACE},
    {KEY_ENTER, KEYSTROKE_ENTER},    {KEY_A1, KEYSTROKE_HOME},
    {KEY_A3, KEYSTROKE_PGUP},        {KEY_C1, KEYSTROKE_END},
    {KEY_C3, KEYSTROKE_PGDN},        {KEY_FIND, KEYSTROKE_HOME},
    {KEY_SELECT, KEYSTROKE_END},
};

struct ExtendedKey {
  const char* capability;
  uint16_t keystroke;
  int code;  // 0 while the terminal has no such key
};
ExtendedKey gs_ExtendedKeys[] = {{"kHOM5", KEYSTROKE_CTRL_HOME, 0},
                                 {"kEND5", KEYSTROKE_CTRL_END, 0}};

std::vector<uint16_t> CodeKeys(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(12)) return {FunctionKeystroke(code - KEY_F0)};
  for (const CursesKey& key : CURSES_KEYS) {
    if (key.code == code) return {key.keystroke};
  }
  for (const ExtendedKey& key : gs_ExtendedKeys) {
    if (key.code != 0 && key.code == code) return {key.keystroke};
  }
  return {};
}

std::vector<uint16_t> CharacterKeys(wint_t c) {
  // Enter, Tab and Backspace lie among the control codes (13, 10, 9, 8), so they are tested before
  // the Ctrl letters. Of the rest, 3 becomes '@' + 3 = 'C', that is Ctrl-C.
  if (c == '\r' || c == '\n') return {KEYSTROKE_ENTER};
  if (c == '\t') return {KEYSTROKE_TAB};
  if (c == '\b' || c == DELETE_CHARACTER) return {KEYSTROKE_BACKSPACE};
  if (c >= 1 && c <= 26) return {CtrlKeystroke(static_cast<char>('@' + c))};
  if (c < 0x20) return {};
  char utf8[MB_LEN_MAX];
  std::mbstate_t state{};
  // Encodes by the LC_CTYPE locale, which the front end sets to UTF-8 before curses starts; a
  // character that cannot be encoded gives no keystroke.
  size_t length = std::wcrtomb(utf8, static_cast<wchar_t>(c), &state);
  if (length == static_cast<size_t>(-1)) return {};
  return CharacterKeystrokes(std::string_view(utf8, length));
}

bool IsAsciiLetter(wint_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An Escape that the terminal sent together with a letter is Alt and that letter; anything else
// that came with it is read as the next key.
std::vector<uint16_t> EscapeOrAlt() {
  // No waiting: after a lone Escape get_wch returns ERR at once. ReadTerminalKey sets its own
  // timeout on each call, so the zero does not outlast this key.
  timeout(0);
  wint_t next;
  int got = get_wch(&next);
  if (got == OK && IsAsciiLetter(next)) {
    return {AltKeystroke(static_cast<char>(next >= 'a' ? next - 'a' + 'A' : next))};
  }
  // Queued again for the next ReadTerminalKey; characters and key codes go back by different
  // calls.
  if (got == OK) unget_wch(static_cast<wchar_t>(next));
  if (got == KEY_CODE_YES) ungetch(static_cast<int>(next));
  return {KEYSTROKE_ESC};
}

}  // namespace

void FindTerminalKeys() {
  for (ExtendedKey& key : gs_ExtendedKeys) {
    key.code = 0;
    char* sequence = tigetstr(key.capability);
    // tigetstr returns null for an absent capability and -1 for a name that is no string
    // capability.
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
    int code = key_defined(sequence);
    if (code > 0) key.code = code;
  }
}

TerminalInput ReadTerminalKey(int timeoutMs) {
  timeout(timeoutMs);
  wint_t c;
  int got = get_wch(&c);
  if (got == ERR) return {};
  if (got == KEY_CODE_YES) {
    // Curses reports a resize as a key code; CodeKeys would drop it as an unknown key.
    if (c == KEY_RESIZE) return {{}, true};
    return {CodeKeys(static_cast<int>(c))};
  }
  if (c == ESCAPE) return {EscapeOrAlt()};
  return {CharacterKeys(c)};
}
