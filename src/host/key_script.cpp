// Reading key scripts into BIOS keystrokes, waits and screenshots.
#include "host/key_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ios>
#include <utility>

#include "host/pc_keystrokes.h"

namespace {

constexpr uint32_t MAX_WAIT_MS = 86400 * 1000;  // a day of virtual time
constexpr int MAX_COUNT = 10000;

// The code point of one well-formed UTF-8 sequence.
char32_t CodePoint(std::string_view utf8) {
  auto b = static_cast<uint8_t>(utf8[0]);
  if (utf8.size() == 1) return b;
  // Masks the length bits off the lead byte, then adds six bits from each following byte: E2 80 8B
  // gives 2, then 0x80, then 0x200B. The caller must have checked the sequence with Utf8Length.
  char32_t c = b & (0x7F >> utf8.size());
  for (size_t i = 1; i < utf8.size(); ++i) c = c << 6 | (static_cast<uint8_t>(utf8[i]) & 0x3F);
  return c;
}

}  // namespace

std::string PrintableText(std::string_view bytes) {
  static const char DIGITS[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < bytes.size();) {
    size_t length = Utf8Length(bytes.substr(i));
    // A byte that starts no well-formed sequence counts as code point 0, which the test below
    // hides, so it is escaped alone and decoding resumes at the next byte.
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

// Parses one line at a time. Line points item_ and error_ at the caller's objects, and the private
// methods fill them, so nothing carries over from one line to the next.
class Parser {
 public:
  enum Result { SKIP, ITEM, BAD };

  // Reads one line into item; BAD with the reason in error.
  Result Line(std::string_view line, KeyScriptItem& item, std::string& error) {
    item = KeyScriptItem();
    item_ = &item;
    error_ = &error;
    // A script with CRLF line ends would otherwise leave the carriage return in the last word or
    // in typed text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') return SKIP;
    line.remove_prefix(first);
    // The whole line is checked before any item is parsed, so Key and Text can cut it into
    // characters by length. Comment lines have returned already and may hold any bytes.
    for (size_t i = 0; i < line.size();) {
      size_t length = Utf8Length(line.substr(i));
      if (length == 0) return Fail("the line is not UTF-8 text");
      i += length;
    }
    size_t wordEnd = line.find_first_of(" \t");
    std::string_view word = line.substr(0, wordEnd);
    // Just one separator is dropped, so text keeps further blanks: "text" followed by two spaces
    // and "a" types a space and an a.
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

  // Appends to the item's keystrokes, so Text can call it once per character. With no keystrokes,
  // it sets the error and returns false.
  bool Character(std::string_view utf8) {
    std::vector<uint16_t> typed = CharacterKeystrokes(utf8);
    // Printable ASCII and tab have keys, so a single byte without one is a control character; it
    // is reported by its number, 127 for DEL.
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
      // In "5x" from_chars stops at the x, which leaves end short of the text, and the count is
      // refused; a number too large for int sets ec.
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
      if (ec != std::errc() || end != text.data() + text.size() || count < 1 || count > MAX_COUNT) {
        return Fail("the count \"" + std::string(text) + "\" is not a number from 1 to " +
                    std::to_string(MAX_COUNT));
      }
    }
    std::string_view name = words[0];
    // A name that is one whole character is typed as such: F is the letter, while F5, whose first
    // character covers one byte of two, is looked up as a name.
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
    // Six whole digits at most keep the sum far inside 64 bits. A dot needs digits on both sides,
    // so ".5" and "5." are refused, and a second dot fails the digit test.
    bool good = !whole.empty() && whole.size() <= 6 && digits(whole) && fraction.size() <= 3 &&
                digits(fraction) && (dot == std::string_view::npos || !fraction.empty());
    if (good) {
      for (char c : whole) milliseconds = milliseconds * 10 + static_cast<unsigned>(c - '0');
      milliseconds *= 1000;
      // The first decimal is worth 100 ms, the next 10, the last 1: 2.05 gives 2000 + 0 + 50 =
      // 2050.
      uint64_t scale = 100;
      for (char c : fraction) {
        milliseconds += static_cast<unsigned>(c - '0') * scale;
        scale /= 10;
      }
    }
    // The limit applies to the whole sum: 86400 passes, 86400.001 does not.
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
  // Reading the buffer directly lets FileBuffer's exception reach the catch below; the istream's
  // own read functions would by default catch it and merely set badbit.
  std::streambuf* buffer = in_->rdbuf();
  // Tells an empty line from the end of the script, and lets a last line without a newline count.
  bool any = false;
  try {
    for (;;) {
      int c = buffer->sbumpc();
      if (c == std::char_traits<char>::eof()) break;
      any = true;
      if (c == '\n') break;
      // Tested after the newline, so a line of exactly MAX_KEY_SCRIPT_LINE bytes passes. The line
      // is counted here because the error must carry its number.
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
  // The reason can quote the script's own bytes, so it is made printable along with the name.
  failure_ = PrintableText(name_) + ":" + std::to_string(number_) + ": " + PrintableText(why);
  error = failure_;
  return BAD;
}

namespace {

// A file read through its descriptor, so that a failed read is told from the end: it throws.
class FileBuffer : public std::streambuf {
 public:
  // The buffer owns the descriptor from here on and closes it when destroyed.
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
    // to_int_type keeps a 0xFF byte distinct from eof, which a signed char would turn into -1.
    return traits_type::to_int_type(bytes_[0]);
  }

 private:
  int fd_;
  char bytes_[4096];
};

class FileStream : public std::istream {
 public:
  // The base is built before buffer_, so it starts with no buffer and gets buffer_ once that
  // exists; rdbuf also clears the error state the null buffer set.
  explicit FileStream(int fd) : std::istream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

 private:
  FileBuffer buffer_;
};

std::unique_ptr<KeyScriptReader> OpenReader(const std::string& path, std::string* error) {
  struct stat st;
  int fd = -1;
  // A directory can be opened for reading and would fail only at the first read, so it is refused
  // here.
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
  // Checking a pipe would use up its input, so the reader goes back unread.
  if (reader == nullptr || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return reader;
  KeyScriptItem item;
  KeyScriptReader::Result result;
  // Runs through the whole file and drops the items; on BAD, Next has already put the message in
  // *error.
  while ((result = reader->Next(item, *error)) == KeyScriptReader::ITEM) {
  }
  if (result == KeyScriptReader::BAD) return nullptr;
  return OpenReader(path, error);
}
