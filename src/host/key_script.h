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
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KeyScriptItem {
  enum Kind { KEY, WAIT, SHOT };
  Kind kind = KEY;
  std::vector<uint16_t> keystrokes;  // KEY: BIOS keystroke words (scan code << 8 | character)
  uint32_t repeat = 1;               // KEY: the keystrokes, typed this many times in a row
  uint32_t milliseconds = 0;         // WAIT
  std::string file;                  // SHOT
};

// The longest line a script may have, in bytes.
constexpr size_t MAX_KEY_SCRIPT_LINE = 4096;

// A key script, read a line at a time as its items are needed: however long the script is, no
// more than a line of it is held. A UTF-8 byte order mark before the first line is skipped.
class KeyScriptReader {
 public:
  // Reads from in; name is what messages call the script.
  KeyScriptReader(std::unique_ptr<std::istream> in, std::string name);

  enum Result { ITEM, END, BAD };
  // The next item, the end of the script, or BAD with "name:line: message" in error (a bad
  // line, one longer than MAX_KEY_SCRIPT_LINE, a failed read). After BAD, only BAD follows.
  Result Next(KeyScriptItem& item, std::string& error);

 private:
  bool ReadLine(std::string& line, std::string& error);

  std::unique_ptr<std::istream> in_;
  std::string name_;
  uint64_t number_ = 0;  // of the line read last
  std::string failure_;
};

// A reader of the script at path; null, with a message, when it cannot be opened. A regular
// file is read through once first, so that a bad line is refused before the script runs; a pipe
// or device is read once, and a bad line shows when it is reached.
std::unique_ptr<KeyScriptReader> OpenKeyScript(const std::string& path, std::string* error);

// Text for a message from a script's bytes: control characters, bytes that are not UTF-8 and
// invisible format characters (a byte order mark, a direction mark) as \xHH escapes.
std::string PrintableText(std::string_view bytes);
