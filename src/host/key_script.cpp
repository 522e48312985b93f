// Reading key scripts into BIOS keystrokes, waits and screenshots.
#include "host/key_script.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr uint32_t MAX_WAIT_MS = 86400 * 1000;  // a day of virtual time
constexpr int MAX_COUNT = 10000;

// Scan codes of the US keyboard's letters, A to Z.
constexpr uint8_t LETTER_SCANS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The scan code of the US keyboard key that types an ASCII character other than a letter.
uint8_t SymbolScan(char c) {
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
    for (const char* p = key.chars; *p != 0; ++p) {
      if (*p == c) return key.scan;
    }
  }
  return 0;
}

uint16_t Keystroke(uint8_t scan, uint8_t ch) {
  return static_cast<uint16_t>(scan << 8 | ch);
}

// The keystroke that types a printable ASCII character or a tab.
std::optional<uint16_t> AsciiKeystroke(char c) {
  auto ch = static_cast<uint8_t>(c);
  if (c == '\t') return Keystroke(0x0F, ch);
  if (c >= 'a' && c <= 'z') return Keystroke(LETTER_SCANS[c - 'a'], ch);
  if (c >= 'A' && c <= 'Z') return Keystroke(LETTER_SCANS[c - 'A'], ch);
  uint8_t scan = SymbolScan(c);
  if (scan == 0) return std::nullopt;
  return Keystroke(scan, ch);
}

// Length of the UTF-8 sequence that starts at s[0], or 0 when it is not well formed.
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

std::optional<uint16_t> NamedKeystroke(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    uint16_t keystroke;
  } KEYS[] = {
      {"Enter", 0x1C0D},     {"Esc", 0x011B},      {"Tab", 0x0F09},    {"Shift-Tab", 0x0F00},
      {"Backspace", 0x0E08}, {"Space", 0x3920},    {"Up", 0x4800},     {"Down", 0x5000},
      {"Left", 0x4B00},      {"Right", 0x4D00},    {"Home", 0x4700},   {"End", 0x4F00},
      {"PgUp", 0x4900},      {"PgDn", 0x5100},     {"Insert", 0x5200}, {"Delete", 0x5300},
      {"Ctrl-Home", 0x7700}, {"Ctrl-End", 0x7500}, {"F11", 0x8500},    {"F12", 0x8600},
  };
  for (const auto& key : KEYS) {
    if (key.name == name) return key.keystroke;
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 10 &&
        name[1] != '0') {
      return Keystroke(static_cast<uint8_t>(0x3A + n), 0);
    }
  }
  if (name.size() == 5 && name[4] >= 'A' && name[4] <= 'Z') {
    uint8_t scan = LETTER_SCANS[name[4] - 'A'];
    if (name.substr(0, 4) == "Alt-") return Keystroke(scan, 0);
  }
  if (name.size() == 6 && name[5] >= 'A' && name[5] <= 'Z') {
    uint8_t scan = LETTER_SCANS[name[5] - 'A'];
    if (name.substr(0, 5) == "Ctrl-") return Keystroke(scan, static_cast<uint8_t>(name[5] - '@'));
  }
  return std::nullopt;
}

std::vector<uint16_t> CharacterKeystrokes(std::string_view utf8) {
  if (utf8.size() == 1) {
    std::optional<uint16_t> keystroke = AsciiKeystroke(utf8[0]);
    if (!keystroke) return {};
    return {*keystroke};
  }
  static Big5Converter big5;
  std::vector<uint16_t> keys;
  for (char byte : big5.Convert(utf8)) keys.push_back(Keystroke(0, static_cast<uint8_t>(byte)));
  return keys;
}

namespace {

class Parser {
 public:
  Parser(const std::string& name, std::string* error) : name_(name), error_(error) {}

  bool Line(std::string_view line, int number) {
    number_ = number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') return true;
    line.remove_prefix(first);
    for (size_t i = 0; i < line.size();) {
      size_t length = Utf8Length(line.substr(i));
      if (length == 0) return Fail("the line is not UTF-8 text");
      i += length;
    }
    size_t wordEnd = line.find_first_of(" \t");
    std::string_view word = line.substr(0, wordEnd);
    std::string_view rest =
        wordEnd == std::string_view::npos ? std::string_view() : line.substr(wordEnd + 1);
    if (word == "key") return Key(rest);
    if (word == "text") return Text(rest);
    if (word == "wait") return Wait(rest);
    if (word == "shot") return Shot(rest);
    return Fail("unknown item \"" + std::string(word) + "\" (key, text, wait or shot)");
  }

  KeyScript Take() { return std::move(script_); }

 private:
  bool Fail(const std::string& message) {
    *error_ = name_ + ":" + std::to_string(number_) + ": " + message;
    return false;
  }

  static std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while ((i = s.find_first_not_of(" \t", i)) != std::string_view::npos) {
      size_t end = s.find_first_of(" \t", i);
      words.push_back(s.substr(i, end == std::string_view::npos ? end : end - i));
      i = end;
    }
    return words;
  }

  static std::string_view Trimmed(std::string_view s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
  }

  void AddKey(uint16_t keystroke) {
    script_.items.push_back({KeyScriptItem::KEY, keystroke, 0, {}});
  }

  bool Character(std::string_view utf8, std::vector<uint16_t>* keys) {
    std::vector<uint16_t> typed = CharacterKeystrokes(utf8);
    if (typed.empty() && utf8.size() == 1) {
      return Fail("no key types the control character " +
                  std::to_string(static_cast<uint8_t>(utf8[0])));
    }
    if (typed.empty()) return Fail("\"" + std::string(utf8) + "\" has no Big5 code");
    keys->insert(keys->end(), typed.begin(), typed.end());
    return true;
  }

  bool Key(std::string_view rest) {
    std::vector<std::string_view> words = Words(rest);
    if (words.empty()) return Fail("key needs a key name");
    if (words.size() > 2) return Fail("key takes a name and a count, no more");
    int count = 1;
    if (words.size() == 2) {
      std::string_view text = words[1];
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
      if (ec != std::errc() || end != text.data() + text.size() || count < 1 || count > MAX_COUNT) {
        return Fail("the count \"" + std::string(text) + "\" is not a number from 1 to " +
                    std::to_string(MAX_COUNT));
      }
    }
    std::vector<uint16_t> keys;
    std::string_view name = words[0];
    if (Utf8Length(name) == name.size()) {
      if (!Character(name, &keys)) return false;
    } else if (std::optional<uint16_t> keystroke = NamedKeystroke(name)) {
      keys.push_back(*keystroke);
    } else {
      return Fail("unknown key \"" + std::string(name) + "\"");
    }
    for (int i = 0; i < count; ++i) {
      for (uint16_t keystroke : keys) AddKey(keystroke);
    }
    return true;
  }

  bool Text(std::string_view rest) {
    if (rest.empty()) return Fail("text needs the characters to type");
    std::vector<uint16_t> keys;
    for (size_t i = 0; i < rest.size();) {
      size_t length = Utf8Length(rest.substr(i));
      if (!Character(rest.substr(i, length), &keys)) return false;
      i += length;
    }
    for (uint16_t keystroke : keys) AddKey(keystroke);
    return true;
  }

  // Seconds with up to three decimals.
  bool Wait(std::string_view rest) {
    std::vector<std::string_view> words = Words(rest);
    if (words.size() != 1) return Fail("wait takes one number of seconds");
    std::string_view text = words[0];
    size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    auto digits = [](std::string_view s) {
      return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    uint64_t milliseconds = 0;
    bool good = !whole.empty() && whole.size() <= 6 && digits(whole) && fraction.size() <= 3 &&
                digits(fraction) && (dot == std::string_view::npos || !fraction.empty());
    if (good) {
      for (char c : whole) milliseconds = milliseconds * 10 + static_cast<unsigned>(c - '0');
      milliseconds *= 1000;
      uint64_t scale = 100;
      for (char c : fraction) {
        milliseconds += static_cast<unsigned>(c - '0') * scale;
        scale /= 10;
      }
    }
    if (!good || milliseconds > MAX_WAIT_MS) {
      return Fail("the seconds \"" + std::string(text) +
                  "\" are not a number from 0 to 86400 with at most three decimals");
    }
    script_.items.push_back(
        {KeyScriptItem::WAIT, 0, static_cast<uint32_t>(milliseconds), std::string()});
    return true;
  }

  bool Shot(std::string_view rest) {
    std::string_view file = Trimmed(rest);
    if (file.empty()) return Fail("shot needs a file name");
    script_.items.push_back({KeyScriptItem::SHOT, 0, 0, std::string(file)});
    return true;
  }

  const std::string& name_;
  std::string* error_;
  int number_ = 0;
  KeyScript script_;
};

}  // namespace

std::optional<KeyScript> ParseKeyScript(std::string_view text, const std::string& name,
                                        std::string* error) {
  Parser parser(name, error);
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!parser.Line(line, ++number)) return std::nullopt;
  }
  return parser.Take();
}

std::optional<KeyScript> LoadKeyScript(const std::string& path, std::string* error) {
  std::error_code ec;
  std::ifstream file;
  if (!std::filesystem::is_directory(path, ec)) file.open(path, std::ios::binary);
  if (!file.is_open()) {
    *error = path + ": cannot open the key script";
    return std::nullopt;
  }
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    file.setstate(std::ios::badbit);
  }
  if (file.bad()) {
    *error = path + ": cannot read the key script";
    return std::nullopt;
  }
  return ParseKeyScript(text, path, error);
}
