// The PC keyboard's keystrokes as the BIOS keyboard buffer holds them (scan code << 8 |
// character), for the key script and the live front ends alike: the keys that type no
// character, the letters with Alt and Ctrl, the names a key script gives them, and the keys
// that type a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

constexpr uint16_t KEYSTROKE_ENTER = 0x1C0D;
constexpr uint16_t KEYSTROKE_ESC = 0x011B;
constexpr uint16_t KEYSTROKE_TAB = 0x0F09;
constexpr uint16_t KEYSTROKE_SHIFT_TAB = 0x0F00;
constexpr uint16_t KEYSTROKE_BACKSPACE = 0x0E08;
constexpr uint16_t KEYSTROKE_SPACE = 0x3920;
constexpr uint16_t KEYSTROKE_UP = 0x4800;
constexpr uint16_t KEYSTROKE_DOWN = 0x5000;
constexpr uint16_t KEYSTROKE_LEFT = 0x4B00;
constexpr uint16_t KEYSTROKE_RIGHT = 0x4D00;
constexpr uint16_t KEYSTROKE_HOME = 0x4700;
constexpr uint16_t KEYSTROKE_END = 0x4F00;
constexpr uint16_t KEYSTROKE_PGUP = 0x4900;
constexpr uint16_t KEYSTROKE_PGDN = 0x5100;
constexpr uint16_t KEYSTROKE_INSERT = 0x5200;
constexpr uint16_t KEYSTROKE_DELETE = 0x5300;
constexpr uint16_t KEYSTROKE_CTRL_HOME = 0x7700;
constexpr uint16_t KEYSTROKE_CTRL_END = 0x7500;

// Scan codes of the US keyboard's letters, A to Z.
constexpr uint8_t LETTER_SCANS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

constexpr uint16_t Keystroke(uint8_t scan, uint8_t ch) {
  return static_cast<uint16_t>(scan << 8 | ch);
}

// F1 to F12.
constexpr uint16_t FunctionKeystroke(int n) {
  return n <= 10 ? Keystroke(static_cast<uint8_t>(0x3A + n), 0)
                 : Keystroke(static_cast<uint8_t>(0x85 + n - 11), 0);
}

// A capital letter, A to Z, with Alt or with Ctrl held.
constexpr uint16_t AltKeystroke(char letter) {
  return Keystroke(LETTER_SCANS[letter - 'A'], 0);
}
constexpr uint16_t CtrlKeystroke(char letter) {
  return Keystroke(LETTER_SCANS[letter - 'A'], static_cast<uint8_t>(letter - '@'));
}

// A key by its script name (Enter, F5, Alt-X, Ctrl-C, ...; not a character): its keystroke,
// or none.
std::optional<uint16_t> NamedKeystroke(std::string_view name);

// Length of the UTF-8 sequence that starts at s[0], or 0 when it is not well formed.
size_t Utf8Length(std::string_view s);
// The keystrokes that type one character given in UTF-8: the key of a printable ASCII character
// or a tab, else the character's Big5 bytes with no scan code; empty when neither exists.
std::vector<uint16_t> CharacterKeystrokes(std::string_view utf8);
