// Every entry of the text catalogue and of the boot-time kernel's texts: the English fits where
// the Chinese fits (no line wider, or no wider than the field it is written for), and both forms
// take the same printf arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/texts.h"

namespace {

struct Entry {
  const char* id;
  const char8_t* zh;
  const char* en;
  int cells;  // the field's width; 0: that of the Chinese
};

// The source texts are UTF-8: a Big5 character (any non-ASCII one) takes two cells.
std::vector<int> LineWidths(const std::string& utf8) {
  std::vector<int> widths{0};
  for (unsigned char c : utf8) {
    if (c == '\n') {
      widths.push_back(0);
    } else if (c < 0x80) {
      widths.back() += 1;
    } else if (c >= 0xC0) {
      widths.back() += 2;
    }
  }
  return widths;
}

// The conversions of a printf format, as written ("%-6s", "%lu", ...), "%%" left out.
std::vector<std::string> Conversions(const std::string& format) {
  std::vector<std::string> found;
  for (size_t at = format.find('%'); at != std::string::npos; at = format.find('%', at)) {
    size_t end = format.find_first_of("diouxXcspfFeEgGaA%", at + 1);
    if (end == std::string::npos) end = format.size() - 1;
    if (format[end] != '%' || end != at + 1) found.push_back(format.substr(at, end - at + 1));
    at = end + 1;
  }
  return found;
}

}  // namespace

TEST(TextCatalogue, EnglishFitsAndTakesTheSameArguments) {
  const Entry entries[] = {
#define TEXT(id, zh, en) {#id, u8##zh, en, 0},
#define TEXT_FIELD(id, zh, en, cells) {#id, u8##zh, en, cells},
#include "text/catalogue.h"
#include "text/kernel_texts.h"
#undef TEXT
#undef TEXT_FIELD
      {"", u8"", "", 0}};
  for (const Entry& e : entries) {
    std::string zh(reinterpret_cast<const char*>(e.zh));
    std::vector<int> zhWidths = LineWidths(zh), enWidths = LineWidths(e.en);
    ASSERT_EQ(enWidths.size(), zhWidths.size()) << e.id << ": the forms have different lines";
    for (size_t line = 0; line < zhWidths.size(); ++line) {
      int room = e.cells != 0 ? e.cells : zhWidths[line];
      EXPECT_LE(enWidths[line], room) << e.id << " line " << line + 1 << ": \"" << e.en << "\"";
    }
    EXPECT_EQ(Conversions(e.en), Conversions(zh)) << e.id;
  }
}

TEST(TextCatalogue, TextGivesTheChosenLanguage) {
  if (TEXT_COUNT == 0) GTEST_SKIP() << "the catalogue is empty";
  gs_Language = LANGUAGE_EN;
  std::string english = Text(static_cast<TextId>(0));
  gs_Language = LANGUAGE_ZH;
  EXPECT_NE(english, Text(static_cast<TextId>(0)));
}
