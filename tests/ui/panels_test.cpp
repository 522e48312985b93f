/*
 * Checks the message line, the filtered byte output, the panel frame and centred text by reading
 * back screen cells and, for bytes, a temporary file.
 */
#include "ui/panels.h"

#include <cstdio>
#include <cstring>

#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "ui/console_output.h"

namespace {

class Panels : public ConsoleFixture {};

TEST_F(Panels, MessageLineIsClearedAndPrintedRightOfItsLabel) {
  c_printf_at(1, 23, "label:      old text");
  SetColor(0x4F);
  // "n=5" is shorter than "old text", so leftovers would show if the line were not cleared first.
  // The label in columns 1 to 12 stays, and the colour ends as 0x1F, not the 0x4F set before.
  ShowMessageLine("n=%d", 5);
  EXPECT_EQ(Row(23), "label:      n=5");
  EXPECT_EQ(Attr(13, 23), 0x1E);
  EXPECT_EQ(GetColor(), 0x1F);
  ShowMessageLine(nullptr);
  EXPECT_EQ(Row(23), "label:");
  EXPECT_EQ(GetColor(), 0x1F);
}

TEST_F(Panels, FilteredBytesOutsideTheRangeShowAsDots) {
  const uint8_t bytes[] = {0x01, 'A', 0x7F, 0xA4, ' ', '~'};
  MoveTo(1, 2);
  PrintFiltered(0x20, 0x7E, bytes, 6, nullptr);
  EXPECT_EQ(Row(2), ".A.. ~");

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // Both limits belong to the range. Here 0x7F passes, while the blank, 0x20, lies just below 0x21
  // and becomes a dot.
  PrintFiltered(0x21, 0x80, bytes, 6, file);
  std::rewind(file);
  char written[8] = {};
  EXPECT_EQ(std::fread(written, 1, sizeof written, file), 6u);
  EXPECT_STREQ(written, ".A\x7F..~");
  std::fclose(file);
}

TEST_F(Panels, PanelAndCentredText) {
  // Divider rows are screen rows, and the list ends with 0.
  const int dividers[] = {3, 0};
  DrawPanel(2, 2, 6, 5, dividers);
  EXPECT_EQ(Row(2), " \xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(Row(3), " \xCC\xCD\xCD\xCD\xB9");
  EXPECT_EQ(Attr(3, 4), 0x4F);
  EXPECT_EQ(GetColor(), 0x1F);
  PrintCentered(10, "centre");
  EXPECT_EQ(Text(37, 10, 6), "centre");
}

}  // namespace
