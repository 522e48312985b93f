#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/screenshot.h"
#include "screen/screen_fixture.h"
#include "screen/text_screen.h"

namespace {

// The text form is UTF-8, while plain literals are Big5 here.
std::string Utf8(const char8_t* s) {
  return reinterpret_cast<const char*>(s);
}

using ScreenshotTextTest = ScreenTest;

TEST_F(ScreenshotTextTest, RowsShowWideCharactersOnlyWhereTheScreenDrawsThem) {
  const char* wide = "引";
  SetColor(0x1F);
  GotoXY(2, 3);
  PutString(
      "\x01"
      "A");
  PutString(wide);
  PutString("\xFA\x40 ");  // no glyph: two BIOS characters
  // The same two bytes written apart are drawn as two BIOS characters, and so shown.
  GotoXY(11, 3);
  PutChar(static_cast<uint8_t>(wide[1]));
  GotoXY(10, 3);
  PutChar(static_cast<uint8_t>(wide[0]));
  GotoXY(0, 0);

  const std::string expected = Utf8(u8"  ☺A引·@  ñ▐");
  EXPECT_EQ(ScreenRowText(3), expected);
  std::vector<ScreenChar> chars = DecodeScreenRow(3);
  int cells = 0;
  for (const ScreenChar& c : chars) cells += c.cells;
  EXPECT_EQ(cells, SCREEN_COLUMNS);
  ASSERT_GT(chars.size(), 4u);
  const char32_t wideChar = U'引';
  EXPECT_EQ(chars[4].ch, wideChar);
  EXPECT_EQ(chars[4].cells, 2);
  EXPECT_EQ(chars[4].attr, 0x1F);

  std::string text = ScreenText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), SCREEN_ROWS);
  EXPECT_EQ(text.substr(0, 4), "\n\n\n ");
}

// A box drawn across wide characters covers one cell of each and leaves the other half of its
// glyph on the screen: no character shows that half.
TEST_F(ScreenshotTextTest, HalfOfAWideCharacterLeftByABoxIsABlank) {
  SetColor(0x1F);
  GotoXY(2, 3);
  PutString("磁柱：X");
  GotoXY(3, 3);
  PutChar(0xBA);  // over the right half of the first character
  GotoXY(6, 3);
  PutChar(0xBB);  // over the left half of the last one
  GotoXY(0, 0);

  EXPECT_EQ(ScreenRowText(3), Utf8(u8"   ║柱╗ X"));
  std::vector<ScreenChar> chars = DecodeScreenRow(3);
  ASSERT_GT(chars.size(), 7u);
  EXPECT_EQ(chars[2].attr, 0x1F);
  EXPECT_EQ(chars[6].attr, 0x1F);
}

}  // namespace
