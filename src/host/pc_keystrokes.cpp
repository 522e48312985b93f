// The names of the keys that type no character, and the keys that type a character: its US
// keyboard key, or its Big5 bytes.
#include "host/pc_keystrokes.h"

#include <iconv.h>

#include <charconv>
#include <string>

namespace {

// The scan code of the US keyboard key that types an ASCII character other than a letter.
uint8_t SymbolScan(char c) {
  // Each entry pairs a key's plain character with its shifted one; both have the key's scan code.
  static constexpr struct {
    const char* chars;
    uint8_t scan;
  } KEYS[] = {
      {"1!", 0x02}, {"2@", 0x03}, {"3#", 0x04}, {"4$", 0x05},  {"5%", 0x06}, {"6^", 0x07},
      {"7&", 0x08}, {"8*", 0x09}, {"9(", 0x0A}, {"0)", 0x0B},  {"-_", 0x0C}, {"=+", 0x0D},
      {"[{", 0x1A}, {"]}", 0x1B}, {";:", 0x27}, {"'\"", 0x28}, {"`~", 0x29}, {"\\|", 0x2B},
      {",<", 0x33}, {".>", 0x34}, {"/?", 0x35}, {" ", 0x39},
  };
  for (const auto& key : KEYS) {
    // The scan stops before the terminator, so a NUL matches no key and, like other characters
    // outside the table, gives 0, which AsciiKeystroke takes as no key.
    for (const char* p = key.chars; *p != 0; ++p) {
      if (*p == c) return key.scan;
    }
  }
  return 0;
}

// The keystroke that types a printable ASCII character or a tab.
std::optional<uint16_t> AsciiKeystroke(char c) {
  auto ch = static_cast<uint8_t>(c);
  if (c == '\t') return Keystroke(0x0F, ch);
  // Both cases share the scan code and differ in the low byte: a is 0x1E61, A is 0x1E41.
  if (c >= 'a' && c <= 'z') return Keystroke(LETTER_SCANS[c - 'a'], ch);
  if (c >= 'A' && c <= 'Z') return Keystroke(LETTER_SCANS[c - 'A'], ch);
  uint8_t scan = SymbolScan(c);
  if (scan == 0) return std::nullopt;
  return Keystroke(scan, ch);
}

// Holds one iconv descriptor for its lifetime, so copying is ruled out: two owners would close it
// twice. If it cannot be opened, every conversion comes back empty.
class Big5Converter {
 public:
  Big5Converter() : cd_(iconv_open("BIG5", "UTF-8")) {}
  ~Big5Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Big5Converter(const Big5Converter&) = delete;
  Big5Converter& operator=(const Big5Converter&) = delete;

  // The Big5 bytes of one character given in UTF-8; empty when Big5 has no such character.
  std::string Convert(std::string_view utf8) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return {};
    // Resets the descriptor, so that a conversion that failed before leaves no state behind.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string in(utf8);
    char out[8];
    char* inp = in.data();
    size_t inleft = in.size();
    char* outp = out;
    size_t outleft = sizeof out;
    if (iconv(cd_, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) || inleft != 0) {
      return {};
    }
    return std::string(out, static_cast<size_t>(outp - out));
  }

 private:
  iconv_t cd_;
};

}  // namespace

// s must not be empty. Lead bytes 0x80 to 0xC1 and 0xF5 up give 0, as does a sequence cut short:
// C3 A9 gives 2, C3 alone 0.
size_t Utf8Length(std::string_view s) {
  auto b = static_cast<uint8_t>(s[0]);
  size_t length = 0;
  if (b < 0x80) {
    length = 1;
  } else if (b >= 0xC2 && b < 0xE0) {
    length = 2;
  } else if (b >= 0xE0 && b < 0xF0) {
    length = 3;
  } else if (b >= 0xF0 && b < 0xF5) {
    length = 4;
  }
  if (length == 0 || length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::optional<uint16_t> NamedKeystroke(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    uint16_t keystroke;
  } KEYS[] = {
      {"Enter", KEYSTROKE_ENTER},
      {"Esc", KEYSTROKE_ESC},
      {"Tab", KEYSTROKE_TAB},
      {"Shift-Tab", KEYSTROKE_SHIFT_TAB},
      {"Backspace", KEYSTROKE_BACKSPACE},
      {"Space", KEYSTROKE_SPACE},
      {"Up", KEYSTROKE_UP},
      {"Down", KEYSTROKE_DOWN},
      {"Left", KEYSTROKE_LEFT},
      {"Right", KEYSTROKE_RIGHT},
      {"Home", KEYSTROKE_HOME},
      {"End", KEYSTROKE_END},
      {"PgUp", KEYSTROKE_PGUP},
      {"PgDn", KEYSTROKE_PGDN},
      {"Insert", KEYSTROKE_INSERT},
      {"Delete", KEYSTROKE_DELETE},
      {"Ctrl-Home", KEYSTROKE_CTRL_HOME},
      {"Ctrl-End", KEYSTROKE_CTRL_END},
  };
  for (const auto& key : KEYS) {
    if (key.name == name) return key.keystroke;
  }
  // One or two characters after the F. Requiring a nonzero first digit refuses F05, so each
  // function key has one spelling; the range refuses F0 and F13.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 12 &&
        name[1] != '0') {
      return FunctionKeystroke(n);
    }
  }
  // The capital letter is tested here because AltKeystroke and CtrlKeystroke index LETTER_SCANS
  // with it unchecked. Alt-X gives 0x2D00.
  if (name.size() == 5 && name.substr(0, 4) == "Alt-" && name[4] >= 'A' && name[4] <= 'Z') {
    return AltKeystroke(name[4]);
  }
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && name[5] >= 'A' && name[5] <= 'Z') {
    // The low byte is the control code, the letter's place in the alphabet: Ctrl-C gives 0x2E03.
    return CtrlKeystroke(name[5]);
  }
  return std::nullopt;
}

std::vector<uint16_t> CharacterKeystrokes(std::string_view utf8) {
  if (utf8.size() == 1) {
    std::optional<uint16_t> keystroke = AsciiKeystroke(utf8[0]);
    if (!keystroke) return {};
    return {*keystroke};
  }
  // Built at the first character beyond ASCII and then kept, so iconv_open runs once.
  static Big5Converter big5;
  std::vector<uint16_t> keys;
  // One keystroke per byte, with scan code 0: 中 converts to A4 A4 and gives 0x00A4 twice.
  for (char byte : big5.Convert(utf8)) keys.push_back(Keystroke(0, static_cast<uint8_t>(byte)));
  return keys;
}
