// Reading key scripts into BIOS keystrokes, waits and screenshots.
#include "host/key_script.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ios>
#include <utility>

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

// The code point of one well-formed UTF-8 sequence.
char32_t CodePoint(std::string_view utf8) {
  auto b = static_cast<uint8_t>(utf8[0]);
  if (utf8.size() == 1) return b;
  char32_t c = b & (0x7F >> utf8.size());
  for (size_t i = 1; i < utf8.size(); ++i) c = c << 6 | (static_cast<uint8_t>(utf8[i]) & 0x3F);
  return c;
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

std::vector<uint16_t> NamedKeystrokes(std::string_view name) {
  std::optional<uint16_t> keystroke = NamedKeystroke(name);
  if (!keystroke) return {};
  return {*keystroke};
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

std::string PrintableText(std::string_view bytes) {
  static const char DIGITS[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < bytes.size();) {
    size_t length = Utf8Length(bytes.substr(i));
    char32_t c = length == 0 ? 0 : CodePoint(bytes.substr(i, length));
    // Controls (C0, DEL, C1), and format characters that show nothing: zero-width characters
    // and direction marks, direction embeddings and isolates, the byte order mark.
    bool hidden = c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200B && c <= 0x200F) ||
                  (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
    if (!hidden) {
      text.append(bytes.substr(i, length));
      i += length;
      continue;
    }
    for (size_t end = i + (length == 0 ? 1 : length); i < end; ++i) {
      auto b = static_cast<uint8_t>(bytes[i]);
      text += "\\x";
      text += DIGITS[b >> 4];
      text += DIGITS[b & 0xF];
    }
  }
  return text;
}

namespace {

class Parser {
 public:
  enum Result { SKIP, ITEM, BAD };

  // Reads one line into item; BAD with the reason in error.
  Result Line(std::string_view line, KeyScriptItem& item, std::string& error) {
    item = KeyScriptItem();
    item_ = &item;
    error_ = &error;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') return SKIP;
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

 private:
  Result Fail(const std::string& message) {
    *error_ = message;
    return BAD;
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

  bool Character(std::string_view utf8) {
    std::vector<uint16_t> typed = CharacterKeystrokes(utf8);
    if (typed.empty() && utf8.size() == 1) {
      Fail("no key types the control character " + std::to_string(static_cast<uint8_t>(utf8[0])));
      return false;
    }
    if (typed.empty()) {
      Fail(std::string("\"").append(utf8).append("\" has no Big5 code"));
      return false;
    }
    item_->keystrokes.insert(item_->keystrokes.end(), typed.begin(), typed.end());
    return true;
  }

  Result Key(std::string_view rest) {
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
    std::string_view name = words[0];
    if (Utf8Length(name) == name.size()) {
      if (!Character(name)) return BAD;
    } else if (std::optional<uint16_t> keystroke = NamedKeystroke(name)) {
      item_->keystrokes.push_back(*keystroke);
    } else {
      return Fail("unknown key \"" + std::string(name) + "\"");
    }
    item_->kind = KeyScriptItem::KEY;
    item_->repeat = static_cast<uint32_t>(count);
    return ITEM;
  }

  Result Text(std::string_view rest) {
    if (rest.empty()) return Fail("text needs the characters to type");
    for (size_t i = 0; i < rest.size();) {
      size_t length = Utf8Length(rest.substr(i));
      if (!Character(rest.substr(i, length))) return BAD;
      i += length;
    }
    item_->kind = KeyScriptItem::KEY;
    return ITEM;
  }

  // Seconds with up to three decimals.
  Result Wait(std::string_view rest) {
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
    item_->kind = KeyScriptItem::WAIT;
    item_->milliseconds = static_cast<uint32_t>(milliseconds);
    return ITEM;
  }

  Result Shot(std::string_view rest) {
    std::string_view file = Trimmed(rest);
    if (file.empty()) return Fail("shot needs a file name");
    item_->kind = KeyScriptItem::SHOT;
    item_->file = std::string(file);
    return ITEM;
  }

  KeyScriptItem* item_ = nullptr;
  std::string* error_ = nullptr;
};

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

}  // namespace

KeyScriptReader::KeyScriptReader(std::unique_ptr<std::istream> in, std::string name)
    : in_(std::move(in)), name_(std::move(name)) {}

// The next line without its newline; false at the end of the script or with an error.
bool KeyScriptReader::ReadLine(std::string& line, std::string& error) {
  line.clear();
  std::streambuf* buffer = in_->rdbuf();
  bool any = false;
  try {
    for (;;) {
      int c = buffer->sbumpc();
      if (c == std::char_traits<char>::eof()) break;
      any = true;
      if (c == '\n') break;
      if (line.size() == MAX_KEY_SCRIPT_LINE) {
        ++number_;
        error = "the line is longer than " + std::to_string(MAX_KEY_SCRIPT_LINE) + " bytes";
        return false;
      }
      line += static_cast<char>(c);
    }
  } catch (const std::exception&) {
    error = "cannot read the key script";
    return false;
  }
  if (!any) return false;
  if (++number_ == 1 && line.compare(0, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0) {
    line.erase(0, BYTE_ORDER_MARK.size());
  }
  return true;
}

KeyScriptReader::Result KeyScriptReader::Next(KeyScriptItem& item, std::string& error) {
  if (!failure_.empty()) {
    error = failure_;
    return BAD;
  }
  Parser parser;
  std::string line;
  std::string why;
  while (ReadLine(line, why)) {
    switch (parser.Line(line, item, why)) {
      case Parser::SKIP:
        continue;
      case Parser::ITEM:
        return ITEM;
      case Parser::BAD:
        break;
    }
    break;
  }
  if (why.empty()) return END;
  failure_ = PrintableText(name_) + ":" + std::to_string(number_) + ": " + PrintableText(why);
  error = failure_;
  return BAD;
}

namespace {

// A file read through its descriptor, so that a failed read is told from the end: it throws.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(int fd) : fd_(fd) {}
  ~FileBuffer() override { close(fd_); }
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

 protected:
  int_type underflow() override {
    ssize_t n;
    do {
      n = read(fd_, bytes_, sizeof bytes_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw std::ios_base::failure(std::strerror(errno));
    if (n == 0) return traits_type::eof();
    setg(bytes_, bytes_, bytes_ + n);
    return traits_type::to_int_type(bytes_[0]);
  }

 private:
  int fd_;
  char bytes_[4096];
};

class FileStream : public std::istream {
 public:
  explicit FileStream(int fd) : std::istream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

 private:
  FileBuffer buffer_;
};

std::unique_ptr<KeyScriptReader> OpenReader(const std::string& path, std::string* error) {
  struct stat st;
  int fd = -1;
  if (stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  }
  if (fd < 0) {
    *error = PrintableText(path) + ": cannot open the key script";
    return nullptr;
  }
  return std::make_unique<KeyScriptReader>(std::make_unique<FileStream>(fd), path);
}

}  // namespace

std::unique_ptr<KeyScriptReader> OpenKeyScript(const std::string& path, std::string* error) {
  std::unique_ptr<KeyScriptReader> reader = OpenReader(path, error);
  struct stat st;
  if (reader == nullptr || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return reader;
  KeyScriptItem item;
  KeyScriptReader::Result result;
  while ((result = reader->Next(item, *error)) == KeyScriptReader::ITEM) {
  }
  if (result == KeyScriptReader::BAD) return nullptr;
  return OpenReader(path, error);
}
