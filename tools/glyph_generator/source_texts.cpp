/*
 * Collects the non-ASCII characters of a source file's narrow string literals, each with its file
 * and line. The file is loaded whole and a Scanner walks it once from front to back, choosing at
 * each position between comment, character literal, string and plain code. Strings pass through
 * String, which tells their kind from the prefix, and Character decodes what is kept. Malformed
 * input ends the scan with an exception that names the place.
 */
#include "source_texts.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

class Scanner {
 public:
  Scanner(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}

  std::vector<TextChar> Run() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      // Comments are skipped whole, so an apostrophe or quote inside one does not open a literal.
      if (Starts("//")) {
        SkipPast("\n");
      } else if (Starts("/*")) {
        SkipPast("*/");
      } else if (c == '\'') {
        if (PrecededByNumber()) {
          Advance(1);  // a digit separator
        } else {
          SkipQuoted('\'');
        }
      } else if (c == '"') {
        String();
      } else {
        Advance(1);
      }
    }
    // The list is moved out, so a Scanner serves for one Run.
    return std::move(chars_);
  }

 private:
  bool Starts(const char* s) const {
    return text_.compare(pos_, std::char_traits<char>::length(s), s) == 0;
  }

  // Moves of pos_ go through here, which keeps line_ in step with it; the move stops at the end of
  // the text.
  void Advance(size_t n) {
    for (size_t end = std::min(pos_ + n, text_.size()); pos_ < end; ++pos_) {
      if (text_[pos_] == '\n') ++line_;
    }
  }

  void SkipPast(const char* s) {
    size_t end = text_.find(s, pos_);
    Advance(end == std::string::npos ? text_.size() - pos_
                                     : end - pos_ + std::char_traits<char>::length(s));
  }

  // The identifier or number that ends right before the current position.
  std::string PrecedingToken() const {
    size_t start = pos_;
    while (start > 0 && IsIdentifierChar(text_[start - 1])) --start;
    return text_.substr(start, pos_ - start);
  }

  // In 1'000 the token before the quote is 1, so the quote separates digits; in L'x' it is L, so a
  // literal starts.
  bool PrecededByNumber() const {
    std::string token = PrecedingToken();
    return !token.empty() && std::isdigit(static_cast<unsigned char>(token[0])) != 0;
  }

  // A quoted literal with backslash escapes; its characters are collected when keep is set.
  void SkipQuoted(char quote, bool keep = false) {
    Advance(1);
    // A newline ends the literal too, so an unclosed quote costs no more than the rest of its
    // line.
    while (pos_ < text_.size() && text_[pos_] != quote && text_[pos_] != '\n') {
      if (text_[pos_] == '\\') {
        // The backslash and the byte after it go together, so an escaped quote does not end the
        // literal.
        Advance(2);
      } else if (keep && static_cast<unsigned char>(text_[pos_]) >= 0x80) {
        Character();
      } else {
        Advance(1);
      }
    }
    Advance(1);
  }

  void String() {
    // The scan has already passed the prefix as plain code, so it is read backwards from the
    // quote. Another token there, such as a macro name, leaves the literal narrow.
    std::string prefix = PrecedingToken();
    bool raw =
        prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
    bool narrow =
        raw ? prefix == "R" : prefix != "u8" && prefix != "u" && prefix != "U" && prefix != "L";
    if (!raw) {
      SkipQuoted('"', narrow);
      return;
    }
    size_t open = text_.find('(', pos_);
    if (open == std::string::npos) Fail("unterminated raw string");
    // Appended, not a chain of operator+ from a literal: GCC 12 at -O3 warns of a false
    // overlap (-Wrestrict) in that.
    std::string end = ")";
    // The closing mark repeats the delimiter between quote and parenthesis: R"x( is closed by )x".
    end.append(text_, pos_ + 1, open - pos_ - 1).append("\"");
    Advance(open + 1 - pos_);
    size_t close = text_.find(end, pos_);
    if (close == std::string::npos) Fail("unterminated raw string");
    while (pos_ < close) {
      if (narrow && static_cast<unsigned char>(text_[pos_]) >= 0x80) {
        Character();
      } else {
        Advance(1);
      }
    }
    Advance(end.size());
  }

  // One UTF-8 encoded character at the current position.
  void Character() {
    unsigned char lead = static_cast<unsigned char>(text_[pos_]);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || pos_ + length > text_.size()) Fail("malformed UTF-8");
    // The mask keeps the lead byte's payload bits, and each further byte adds six: E4 B8 80 gives
    // 4, then 138, then 4E00 (hex).
    uint32_t cp = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
      unsigned char next = static_cast<unsigned char>(text_[pos_ + i]);
      if ((next & 0xC0) != 0x80) Fail("malformed UTF-8");
      cp = cp << 6 | (next & 0x3F);
    }
    chars_.push_back({cp, Place()});
    Advance(length);
  }

  std::string Place() const { return path_ + ":" + std::to_string(line_); }

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(Place() + ": " + what);
  }

  std::string path_;
  std::string text_;
  size_t pos_ = 0;
  int line_ = 1;
  std::vector<TextChar> chars_;
};

}  // namespace

std::vector<TextChar> ReadTextChars(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return Scanner(path, text.str()).Run();
}
