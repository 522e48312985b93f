// The headless key script: one item per line, UTF-8.
//
//   key NAME [COUNT]   a key, COUNT times (default 1): a character, or one of Enter Esc Tab
//                      Shift-Tab Backspace Space Up Down Left Right Home End PgUp PgDn Insert
//                      Delete Ctrl-Home Ctrl-End F1-F12 Alt-A..Alt-Z Ctrl-A..Ctrl-Z
//   text STRING        the characters of STRING, one keystroke each (Big5 bytes beyond ASCII)
//   wait SECONDS       virtual time passes with no key (decimals to the millisecond)
//   shot FILE          a screenshot of the screen as it is
//
// Blank lines and lines starting with # are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KeyScriptItem {
  enum Kind { KEY, WAIT, SHOT };
  Kind kind;
  uint16_t keystroke = 0;     // KEY: BIOS keystroke word, scan code << 8 | character
  uint32_t milliseconds = 0;  // WAIT
  std::string file;           // SHOT
};

// The items in order; a key with a count and a text become one KEY item per keystroke.
struct KeyScript {
  std::vector<KeyScriptItem> items;
};

// Parses a script; name is what error messages call it. A bad line gives "name:line: message"
// in *error and no script.
std::optional<KeyScript> ParseKeyScript(std::string_view text, const std::string& name,
                                        std::string* error);

// Reads and parses the file at path.
std::optional<KeyScript> LoadKeyScript(const std::string& path, std::string* error);

// The PC keyboard's keystrokes, shared with the live front ends. A key by its script name (the
// list above, not a character): its keystroke word, or none.
std::optional<uint16_t> NamedKeystroke(std::string_view name);
// The keystrokes that type one character given in UTF-8: the key of a printable ASCII character
// or a tab, else the character's Big5 bytes with no scan code; empty when neither exists.
std::vector<uint16_t> CharacterKeystrokes(std::string_view utf8);
