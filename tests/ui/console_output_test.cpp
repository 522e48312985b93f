/*
 * Checks console printing, scrolling, clearing, saving and restoring, and the switch into and out
 * of graphics, by reading back the cells of the virtual screen. MoveTo, c_printf_at, SaveRect and
 * the fixture's Row and Attr count from 1, while ScrollRectUp and GetXY count from 0.
 */
#include "ui/console_output.h"

#include <string>
#include <utility>

#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "ui/save_stack.h"

namespace {

class ConsoleOutput : public ConsoleFixture {};

TEST_F(ConsoleOutput, PrintsUpTo160CharactersAndReportsLonger) {
  std::string row(80, 'x');
  MoveTo(1, 1);
  // Exactly 160 characters still pass, and the text runs on from row 1 into row 2.
  EXPECT_EQ(c_printf("%s%s", row.c_str(), row.c_str()), 160);
  EXPECT_EQ(Row(2), row);
  EXPECT_EQ(Breaks(), 0);

  ClearScreen();
  // Answers the error message, which waits for a key.
  Keys({KEY_ENTER});
  EXPECT_EQ(c_printf("%s%s!", row.c_str(), row.c_str()), -1);
  EXPECT_EQ(Shots()[0].Text(24, 12, 22), "c_printf() found a bug");
  EXPECT_EQ(Breaks(), 1);
  EXPECT_EQ(Row(1), "") << "nothing of an over-long result is printed";

  Keys({KEY_ENTER});
  // The limit holds for a format without any conversions too.
  EXPECT_EQ(c_printf(std::string(161, 'f').c_str()), -1);
  EXPECT_EQ(Breaks(), 2);
}

TEST_F(ConsoleOutput, ScrollMovesRowsUpAndClearsTheBottomInTheCurrentColour) {
  for (int row = 1; row <= 4; ++row) c_printf_at(1, row, "row%d", row);
  SetColor(0x4E);
  // Rows 0 to 3 here are the printed rows 1 to 4.
  ScrollRectUp(0, 0, 9, 3, 1);
  EXPECT_EQ(Row(1), "row2");
  EXPECT_EQ(Row(3), "row4");
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Attr(1, 1), 0x1F) << "rows keep their own colours";
  EXPECT_EQ(Attr(1, 4), 0x4E);
  EXPECT_EQ(GetColor(), 0x4E);

  ScrollRectUp(0, 0, 9, 2, 7);  // cut to the height: everything cleared
  EXPECT_EQ(Row(1) + Row(2) + Row(3), "");
  c_printf_at(1, 1, "again");
  // A count of 0 clears the rectangle instead of leaving it alone.
  ScrollRectUp(0, 0, 9, 2, 0);
  EXPECT_EQ(Row(1), "");
}

TEST_F(ConsoleOutput, ClearToEolKeepsTheCursor) {
  c_printf_at(1, 3, "abcdef");
  MoveTo(3, 3);
  ClearToEol();
  EXPECT_EQ(Row(3), "ab");
  int x, y;
  GetXY(&x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  c_printf("Z");
  MoveTo(3, 3);
  // A cell reads as colour in the high byte and character in the low byte.
  EXPECT_EQ(ReadCell(), 0x1F00 | 'Z');
}

TEST_F(ConsoleOutput, SaveAndRestoreRectangleRedrawsDoubleByteCharacters) {
  c_printf_at(5, 5, "錯誤");
  // One 16-bit cell for each of 4 columns and 2 rows.
  uint16_t saved[2 * 4];
  SaveRect(5, 5, 8, 6, saved);
  ClearScreen();
  // Differs from the saved 1Fh, so the checks show that cells return in their own colours and the
  // current colour survives.
  SetColor(0x4E);
  RestoreRect(5, 5, 8, 6, saved);
  EXPECT_EQ(Row(5), "    錯誤");
  EXPECT_EQ(Attr(5, 5), 0x1F);
  // No lead byte may be left waiting, or the next character printed would be taken for its second
  // half.
  EXPECT_EQ(gs_PendingLead.flag, 0);
  EXPECT_EQ(GetColor(), 0x4E);
}

TEST_F(ConsoleOutput, StartSortsTheGlyphTablesAndStopLeavesGraphics) {
  ASSERT_GE(ConsoleGlyphCount, 3);
  // Puts both tables out of order, so that the ascending codes checked below must come from
  // ScreenStart.
  std::swap(KernelGlyphs[0], KernelGlyphs[KernelGlyphCount - 1]);
  std::swap(ConsoleGlyphs[0], ConsoleGlyphs[2]);
  ScreenStart();
  for (uint16_t i = 1; i < KernelGlyphCount; ++i) {
    EXPECT_LT(GlyphCode(KernelGlyphs[i - 1]), GlyphCode(KernelGlyphs[i]));
  }
  for (uint16_t i = 1; i < ConsoleGlyphCount; ++i) {
    EXPECT_LT(GlyphCode(ConsoleGlyphs[i - 1]), GlyphCode(ConsoleGlyphs[i]));
  }
  EXPECT_EQ(vpc::VideoMode(), 0x12);
  EXPECT_EQ(IsCursorOn(), 0);
  ScreenStop();
  EXPECT_EQ(vpc::VideoMode(), 0x03);
  EXPECT_EQ(gs_GraphicsOn, 0);
}

}  // namespace
