#include "host/terminal_front_end_keys.h"

#include <curses.h>

#include <climits>
#include <cwchar>
#include <optional>
#include <string>

#include "host/key_script.h"

namespace {

constexpr wint_t ESCAPE = 0x1B;
constexpr wint_t DELETE_CHARACTER = 0x7F;

struct CursesKey {
  int code;
  const char* name;  // as the key script names it
};

// The keypad's corner keys sit where Home, PgUp, End and PgDn are; a VT220 keyboard has Find
// and Select in the places of Home and End.
constexpr CursesKey CURSES_KEYS[] = {
    {KEY_UP, "Up"},       {KEY_DOWN, "Down"}, {KEY_LEFT, "Left"},      {KEY_RIGHT, "Right"},
    {KEY_HOME, "Home"},   {KEY_END, "End"},   {KEY_PPAGE, "PgUp"},     {KEY_NPAGE, "PgDn"},
    {KEY_IC, "Insert"},   {KEY_DC, "Delete"}, {KEY_BTAB, "Shift-Tab"}, {KEY_BACKSPACE, "Backspace"},
    {KEY_ENTER, "Enter"}, {KEY_A1, "Home"},   {KEY_A3, "PgUp"},        {KEY_C1, "End"},
    {KEY_C3, "PgDn"},     {KEY_FIND, "Home"}, {KEY_SELECT, "End"},
};

struct ExtendedKey {
  const char* capability;
  const char* name;
  int code;  // 0 while the terminal has no such key
};
ExtendedKey gs_ExtendedKeys[] = {{"kHOM5", "Ctrl-Home", 0}, {"kEND5", "Ctrl-End", 0}};

std::vector<uint16_t> CodeKeys(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(12))
    return NamedKeystrokes(std::string("F").append(std::to_string(code - KEY_F0)));
  for (const CursesKey& key : CURSES_KEYS) {
    if (key.code == code) return NamedKeystrokes(key.name);
  }
  for (const ExtendedKey& key : gs_ExtendedKeys) {
    if (key.code != 0 && key.code == code) return NamedKeystrokes(key.name);
  }
  return {};
}

std::vector<uint16_t> CharacterKeys(wint_t c) {
  if (c == '\r' || c == '\n') return NamedKeystrokes("Enter");
  if (c == '\t') return NamedKeystrokes("Tab");
  if (c == '\b' || c == DELETE_CHARACTER) return NamedKeystrokes("Backspace");
  if (c >= 1 && c <= 26) return NamedKeystrokes(std::string("Ctrl-") + static_cast<char>('@' + c));
  if (c < 0x20) return {};
  char utf8[MB_LEN_MAX];
  std::mbstate_t state{};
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
  timeout(0);
  wint_t next;
  int got = get_wch(&next);
  if (got == OK && IsAsciiLetter(next)) {
    char letter = static_cast<char>(next >= 'a' ? next - 'a' + 'A' : next);
    return NamedKeystrokes(std::string("Alt-") + letter);
  }
  if (got == OK) unget_wch(static_cast<wchar_t>(next));
  if (got == KEY_CODE_YES) ungetch(static_cast<int>(next));
  return NamedKeystrokes("Esc");
}

}  // namespace

void FindTerminalKeys() {
  for (ExtendedKey& key : gs_ExtendedKeys) {
    key.code = 0;
    char* sequence = tigetstr(key.capability);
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
    if (c == KEY_RESIZE) return {{}, true};
    return {CodeKeys(static_cast<int>(c))};
  }
  if (c == ESCAPE) return {EscapeOrAlt()};
  return {CharacterKeys(c)};
}
