/*
 * Opens message boxes over a known screen and checks their layout, colours, bells and returned
 * keys, and that what they covered comes back. A box waits for a key, so one is queued before each
 * box opens, and Shots() keeps the picture from that moment. Title, text and bottom line share a
 * 36-column area starting at column 24, with the title in row 10, the text in rows 12 and 13 and
 * the bottom line in row 15.
 */
#include "ui/message_box.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "ui/console_output.h"

namespace {

class MessageBoxes : public ConsoleFixture {};

// Copies the displayed picture as one colour index per pixel. Comparing cells alone would miss
// pixels that were not restored.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> pixels(vpc::VGA_WIDTH * vpc::VGA_HEIGHT);
  vpc::RenderIndices(pixels.data());
  return pixels;
}

TEST_F(MessageBoxes, TextRowsAreCutAt36BytesAndAtLineFeeds) {
  // With 37 letters the last one moves to row 13. A line feed ends row 12 even after a cut, so of
  // 40 b's the last four are lost and "xy" follows. After 35 c's one column is left, too little
  // for a double-byte character, so both move down.
  struct Case {
    std::string text;
    std::string row12;
    std::string row13;
  } cases[] = {
      {std::string(36, 'a'), std::string(36, 'a'), ""},
      {std::string(37, 'a'), std::string(36, 'a'), "a"},
      {"one\ntwo\nthree", "one", "two"},
      {std::string(40, 'b') + "\nxy", std::string(36, 'b'), "xy"},
      {"\nsecond", "", "second"},
      // A double-byte character never splits across the rows.
      {std::string(35, 'c') + "錯誤", std::string(35, 'c'), "錯誤"},
  };
  for (const Case& c : cases) {
    Keys({KEY_ENTER});
    InfoBox(c.text.c_str());
    const ScreenShot& shot = Shots().back();
    std::string row12 = shot.Text(24, 12, 36);
    std::string row13 = shot.Text(24, 13, 36);
    // Cuts the padding. For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0,
    // which leaves an empty string.
    EXPECT_EQ(row12.substr(0, row12.find_last_not_of(' ') + 1), c.row12) << c.text;
    EXPECT_EQ(row13.substr(0, row13.find_last_not_of(' ') + 1), c.row13) << c.text;
  }
}

TEST_F(MessageBoxes, DrawsTitleTextAndBottomLineAndPutsTheScreenBack) {
  ASSERT_NE(FindGlyph(Big5Pair(0xBF, 0xF9)), nullptr);  // "錯" has a glyph
  for (int row = 1; row <= 25; ++row) {
    MoveTo(1, row);
    // Neighbouring rows differ in colour, so a row put back in the wrong place shows up.
    SetColor(static_cast<uint8_t>(0x10 + row % 6));
    PutStringTimes("ab", 40);
  }
  // Double-byte characters cut by the box's left and right edges.
  SetColor(0x1E);
  c_printf_at(20, 10, "錯");
  c_printf_at(62, 11, "誤");
  SetColor(0x1F);
  ScreenShot before = Now();
  std::vector<uint8_t> picture = Picture();

  Keys({'x'});
  EXPECT_EQ(ErrorBox("disk\nfailed"), 'x');
  const ScreenShot& box = Shots()[0];
  EXPECT_EQ(box.Text(24, 10, 36), "               錯  誤               ");
  EXPECT_EQ(box.Attr(24, 10), 0xBC);
  EXPECT_EQ(box.Text(24, 12, 4), "disk");
  EXPECT_EQ(box.Attr(24, 12), 0x3F);
  EXPECT_EQ(box.Text(24, 13, 6), "failed");
  // Centred in 36 columns with the half rounded down: the line is 21 wide, (36 - 21) / 2 = 7, and
  // 24 + 7 = 31.
  EXPECT_EQ(box.Text(31, 15, 21), "[ 按 任 意 鍵 繼 續 ]");
  EXPECT_EQ(box.Attr(32, 15), 0x5E);
  EXPECT_EQ(box.Text(21, 9, 3), " \xC9\xCD");
  EXPECT_EQ(box.Text(22, 11, 2), "\xCC\xCD");
  EXPECT_EQ(box.Attr(21, 9), 0x3E);

  EXPECT_EQ(std::memcmp(Now().cells, before.cells, sizeof before.cells), 0);
  EXPECT_TRUE(Picture() == picture) << "the pixels under the box were not put back";
  EXPECT_EQ(GetColor(), 0x1F);
}

TEST_F(MessageBoxes, WithoutTitleTheTextIsInTheFrameColour) {
  Keys({KEY_ENTER});
  MessageBox(nullptr, "plain", "bottom", false);
  EXPECT_EQ(Shots()[0].Attr(24, 12), 0x3E);
  EXPECT_EQ(Shots()[0].Text(24, 10, 36), std::string(36, ' '));
  EXPECT_EQ(Shots()[0].Text(39, 15, 6), "bottom");
}

TEST_F(MessageBoxes, RingingKindsRingOnceUnlessQuiet) {
  struct Case {
    // A call through a pointer cannot use default arguments, so the second one is passed as null.
    int (*box)(const char*, const char*);
    const char* title;
    uint32_t bells;
  } cases[] = {
      {WarningBox, "警  告", 1},  {InfoBox, "訊  息", 0},
      {ErrorBox, "錯  誤", 1},    {AttentionBox, "注 意！ 此 動 作 會 立 刻 執 行", 1},
      {DialogueBox, "交  談", 0},
  };
  for (uint16_t quiet : {0, 1}) {
    gs_QuietMode = quiet;
    for (const Case& c : cases) {
      // Bells() runs on through the test, so only the difference belongs to this box.
      uint32_t bells = Bells();
      Keys({KEY_ESC});
      c.box("text", nullptr);
      EXPECT_NE(Shots().back().Row(10).find(c.title), std::string::npos) << c.title;
      EXPECT_EQ(Bells() - bells, quiet ? 0 : c.bells) << c.title;
    }
  }
}

TEST_F(MessageBoxes, AskYesNoRepeatsUntilYOrN) {
  // Escape and 'x' are no answer, so the box opens three times.
  Keys({KEY_ESC, 'x', 'y'});
  EXPECT_EQ(AskYesNo(BOX_WARNING, "sure?"), 1);
  ASSERT_EQ(Shots().size(), 3u);
  EXPECT_EQ(Shots()[2].Text(35, 15, 13), "[Y]是   [N]否");
  EXPECT_EQ(Bells(), 3u);  // the question rings every time it is shown again

  Keys({'N'});
  EXPECT_EQ(AskYesNo(BOX_DIALOGUE, "sure?"), 0);
  Keys({'Y'});
  EXPECT_EQ(AskYesNo(BOX_INFO, "sure?"), 1);
  EXPECT_EQ(Bells(), 3u);
}

TEST_F(MessageBoxes, FoundBugRaisesCtrlBreakAndGoesOnWhereItIsIgnored) {
  // Enter closes the box; 'z' is there to show that nothing more is read.
  Keys({KEY_ENTER, 'z'});
  EXPECT_EQ(FoundBug("limit\nPlease press ctrl-c to terminate"), 0);
  EXPECT_EQ(Shots()[0].Text(24, 10, 36), "             Found Bug              ");
  EXPECT_EQ(Shots()[0].Text(27, 15, 30), "[ Press any key to terminate ]");
  EXPECT_EQ(Bells(), 1u);
  EXPECT_EQ(Breaks(), 1);
  EXPECT_EQ(KeysLeft(), 1u) << "no key is read after the box";
}

}  // namespace
