/*
 * Drives the prompts for lines, numbers, disk positions, yes/no answers and file names with queued
 * keys, then checks the returned key or answer, the stored value and the screen. Keys are queued
 * before a prompt is called, because the call returns only when its input is complete. Shots()[n]
 * is the screen as it stood when key n, counted from 0, was about to be read, so a picture that
 * vanishes with its dialog can still be examined.
 */
#include "ui/input_dialogs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "disk/drives.h"
#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "ui/console_output.h"

namespace {

class InputDialogs : public ConsoleFixture {};

// Character keys, then the extended keys that follow them.
std::vector<uint16_t> K(const std::string& chars, std::initializer_list<uint16_t> more = {}) {
  std::vector<uint16_t> keys(chars.begin(), chars.end());
  keys.insert(keys.end(), more);
  return keys;
}

// Takes a by value, so neither operand changes. K("", {KEY_END, KEY_BACKSPACE}) + K("a\r") gives
// End, Backspace, 'a', Enter, an order K alone cannot build because it puts characters first.
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void Feed(const std::vector<uint16_t>& keys) {
  for (uint16_t key : keys) ConsoleFixture::Keys({key});
}

TEST_F(InputDialogs, LineFlagsChooseKeysAndPicture) {
  // The field takes 4 characters, and a typed one replaces what is under the cursor, so 'x' on
  // "old" leaves "xld". Refused characters drop out: "-1-2" becomes "-12" because a minus counts
  // only in front. In the last case the fourth character ends the input, and the key reported is
  // still KEY_ENTER.
  struct Case {
    const char* name;
    uint16_t flags;
    const char* before;
    std::string keys;
    const char* text;
    uint16_t key;
  } cases[] = {
      {"the buffer starts empty", 0, "old", "ab\r", "ab", KEY_ENTER},
      {"or is edited", INPUT_EDIT, "old", "x\r", "xld", KEY_ENTER},
      {"the space bar is ignored", 0, "", "a b\r", "ab", KEY_ENTER},
      {"... unless allowed", INPUT_SPACE, "", "a b\r", "a b", KEY_ENTER},
      {"Escape is ignored", 0, "", "a\x1b\r", "a", KEY_ENTER},
      {"... unless allowed", INPUT_ESCAPE, "", "a\x1b", "a", KEY_ESC},
      {"decimal digits", INPUT_DECIMAL, "", "1a2\r", "12", KEY_ENTER},
      {"signed decimal", INPUT_SIGNED | INPUT_DECIMAL, "", "-1-2\r", "-12", KEY_ENTER},
      {"hexadecimal wins over decimal", INPUT_HEX | INPUT_DECIMAL, "", "fg1\r", "f1", KEY_ENTER},
      {"a full field ends the input", INPUT_END_WHEN_FULL, "", "abcd", "abcd", KEY_ENTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char text[8];
    std::strcpy(text, c.before);
    Type(c.keys);
    MoveTo(10, 5);
    EXPECT_EQ(InputLine(text, 4, c.flags), c.key);
    EXPECT_STREQ(text, c.text);
    int x, y;
    GetXY(&x, &y);
    // MoveTo counts columns from 1 and GetXY from 0, so column 10 reads back as 9.
    EXPECT_EQ(x, 9) << "the cursor ends at the start of the field";
    EXPECT_EQ(KeysLeft(), 0u);
  }
}

TEST_F(InputDialogs, APasswordIsShownAsMarksAndBlankAfterwards) {
  char text[7] = "";
  MoveTo(10, 5);
  Keys({'a', KEY_LEFT, 'b', KEY_UP, KEY_ENTER});
  EXPECT_EQ(InputLine(text, 6, INPUT_PASSWORD), KEY_ENTER);
  EXPECT_STREQ(text, "ab");
  // Key 3 is Up, so this picture follows 'a', Left and 'b'.
  EXPECT_EQ(Shots()[3].Text(10, 5, 3), "!! ");
  EXPECT_EQ(Text(10, 5, 6), "      ");
  EXPECT_EQ(Bells(), 0u) << "arrows are dropped, not refused";
}

TEST_F(InputDialogs, UpAndDownAreRefusedOrIgnored) {
  char text[4] = "";
  Keys({KEY_UP, KEY_DOWN, KEY_ENTER});
  InputLine(text, 3, 0);
  EXPECT_EQ(Bells(), 2u);
  Keys({KEY_UP, KEY_DOWN, KEY_ENTER});
  InputLine(text, 3, INPUT_NO_UP_DOWN);
  // Bells() counts on over both calls, so an unchanged 2 means the second pair of arrows was
  // silent.
  EXPECT_EQ(Bells(), 2u);
}

TEST_F(InputDialogs, NumbersAreAskedAgainUntilInRange) {
  // A refused number keeps the prompt open, so keys may hold several answers: 0 and 100 fall
  // outside 1 to 99, then 42 is taken. An empty answer counts as 0 and still has to pass the range
  // check. In the hexadecimal case End and Backspace cut 1F to 1, and 'a' makes it 1A. 9999999999
  // must be refused rather than wrapped around into the range.
  struct Case {
    const char* name;
    uint32_t value, min, max;
    int width;
    uint16_t flags;
    std::vector<uint16_t> keys;
    uint32_t result;
    uint16_t key;
    const char* shown;
  } cases[] = {
      {"out of range is asked again", 5, 1, 99, 3, 0, K("0\r100\r42\r"), 42, KEY_ENTER, "42 "},
      {"an empty input is 0 ...", 5, 1, 99, 3, 0, K("\r7\r"), 7, KEY_ENTER, "7  "},
      {"... or the minimum", 5, 3, 99, 3, INPUT_EMPTY_IS_MIN, K("\r"), 3, KEY_ENTER, "3  "},
      {"Escape keeps the value", 5, 1, 99, 3, INPUT_ESCAPE, K("12\x1b"), 5, KEY_ESC, nullptr},
      {"min and max are exchanged", 5, 50, 10, 3, 0, K("5\r20\r"), 20, KEY_ENTER, "20 "},
      {"hexadecimal, editing the value", 0x1F, 0, 0xFFFF, 4, INPUT_HEX | INPUT_EDIT,
       K("", {KEY_END, KEY_BACKSPACE}) + K("a\r"), 0x1A, KEY_ENTER, "1A  "},
      {"a number beyond 32 bits is asked again", 5, 0, 0xFFFFFFFF, 12, 0,
       K("9999999999\r4294967295\r"), 0xFFFFFFFF, KEY_ENTER, "4294967295"},
      {"the value as text is edited", 4000000000u, 0, 0xFFFFFFFF, 10, INPUT_EDIT, K("\r"),
       4000000000u, KEY_ENTER, "4000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t value = c.value;
    Feed(c.keys);
    MoveTo(10, 5);
    // Blanks the previous case's digits, which could otherwise satisfy the check of c.shown.
    ClearToEol();
    EXPECT_EQ(InputNumber(&value, c.min, c.max, c.width, c.flags), c.key);
    EXPECT_EQ(value, c.result);
    if (c.shown != nullptr) {
      EXPECT_EQ(Text(10, 5, static_cast<int>(std::strlen(c.shown))), c.shown);
    }
    EXPECT_EQ(KeysLeft(), 0u);
  }
}

TEST_F(InputDialogs, SixteenBitNumbers) {
  uint16_t value = 9;
  Type("300\r");
  EXPECT_EQ(InputNumber16(&value, 0, 1000, 5, 0), KEY_ENTER);
  EXPECT_EQ(value, 300);
}

// Replaces the current drive by a made-up disk of 100 cylinders, 16 heads and 63 sectors: 100800
// sectors, so linear sectors run from 0 to 100799.
class CylinderDialog : public InputDialogs {
 protected:
  void SetUp() override {
    InputDialogs::SetUp();
    drive_ = {};
    drive_.flags = DRIVE_VALID | DRIVE_HARDDISK;
    drive_.lastCylinder = 99;
    drive_.lastHead = 15;
    drive_.sectorsPerTrack = 63;
    drive_.sectorsPerCylinder = 16 * 63;
    drive_.totalSectors = 100 * 16 * 63;
    saved_ = gs_WorkDrive;
    gs_WorkDrive = &drive_;
  }
  void TearDown() override {
    // drive_ dies with the fixture, so the global pointer must let go of it first.
    gs_WorkDrive = saved_;
    InputDialogs::TearDown();
  }
  DriveInfo drive_;
  DriveInfo* saved_;
};

TEST_F(CylinderDialog, TheLinearSectorWinsWhenItLiesOnTheDisk) {
  // The linear sector is (cylinder * 16 + head) * 63 + sector - 1. 1009 is one cylinder of 1008
  // sectors plus 1, hence 1, 0, 2; the fields 2, 1, 3 give 33 * 63 + 2 = 2081. 100800 is one past
  // the last sector, so 5, 3, 7 stay while linear returns the number typed. An emptied sector
  // field gives 1, as sectors count from 1.
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    uint32_t cylinder, head, sector, linear;
  } cases[] = {
      {"all fields empty",
       K("", {KEY_ALT_C, KEY_ENTER, KEY_ALT_C, KEY_ENTER, KEY_ALT_C}) + K("\r\r"), 0, 0, 1, 0},
      {"a linear sector on the disk", K("\r\r\r1009\r"), 1, 0, 2, 1009},
      {"a linear sector beyond the disk", K("\r\r\r100800\r"), 5, 3, 7, 100800},
      {"cylinder, head and sector", K("\b2\r\b1\r\b3\r\r"), 2, 1, 3, 2081},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t cylinder = 5, head = 3, sector = 7, linear = 77;
    Feed(c.keys);
    EXPECT_EQ(InputCHS(&cylinder, &head, &sector, &linear), KEY_ENTER);
    EXPECT_EQ(cylinder, c.cylinder);
    EXPECT_EQ(head, c.head);
    EXPECT_EQ(sector, c.sector);
    EXPECT_EQ(linear, c.linear);
    EXPECT_EQ(KeysLeft(), 0u);
  }
}

TEST_F(CylinderDialog, ShowsTheFieldsInAPanelAndUpdatesOnEscape) {
  uint32_t cylinder = 12, head = 300, sector = 99, linear = 0;
  Keys({KEY_ESC});
  EXPECT_EQ(InputCHS(&cylinder, &head, &sector, &linear), KEY_ESC);
  const ScreenShot& dialog = Shots()[0];
  EXPECT_EQ(dialog.Text(28, 10, 13), "磁　　柱： 12");
  EXPECT_EQ(dialog.Text(28, 12, 14), "磁　　頭： 255");
  EXPECT_EQ(dialog.Text(28, 14, 13), "扇　　區： 63");
  EXPECT_EQ(dialog.Text(28, 16, 11), "線性扇區： ");
  EXPECT_EQ(dialog.Attr(24, 9), 0x4F);
  EXPECT_NE(dialog.Row(23).find("若 [線性扇區] 欄位有輸入資料"), std::string::npos);
  EXPECT_EQ(Row(10), "") << "the region under the panel is put back";
  // Unlike InputNumber, Escape here still writes values back, limited to 255 and 63. The head
  // limit is not the disk's last head, 15. linear follows from the limited values: (12 * 16 + 255)
  // * 63 + 62 = 28223.
  EXPECT_EQ(head, 255u);
  EXPECT_EQ(sector, 63u);
  EXPECT_EQ(linear, (12u * 16 + 255) * 63 + 62);
}

TEST_F(InputDialogs, YesOrNoOnTheMessageLine) {
  Keys({'q', KEY_ESC, 'n'});
  EXPECT_EQ(AskYesNoOnLine("go on?"), 0);
  EXPECT_EQ(Shots()[0].Text(13, 23, 6), "go on?");
  // The question fills columns 13 to 18, so the answer goes in column 19.
  EXPECT_EQ(Shots()[0].Attr(19, 23), 0x3F) << "the answer cell";
  EXPECT_EQ(GetColor(), 0x1F);
  Keys({'Y'});
  EXPECT_EQ(AskYesNoOnLine("go on?"), 1);
}

TEST_F(InputDialogs, FileNamesAreAskedOnTheMessageLine) {
  char name[13] = "old";
  Keys({KEY_ESC});
  EXPECT_EQ(InputFileName(name, 12), 0);
  EXPECT_EQ(Row(23), "");
  Keys({KEY_ENTER});
  EXPECT_EQ(InputFileName(name, 12), 0) << "an empty name";
  Type("a.txt\r");
  EXPECT_EQ(InputFileName(name, 12), 1);
  EXPECT_STREQ(name, "a.txt");
  EXPECT_EQ(Shots().back().Text(13, 23, 23), "請 輸 入 檔 案 名 稱： ");
  EXPECT_EQ(Row(23), "");
}

TEST_F(InputDialogs, OverwritingAnExistingFileIsAsked) {
  char path[] = "/tmp/korvana-overwrite-XXXXXX";
  // mkstemp fills in the X's inside path, which must therefore be a writable array, and creates
  // the file the question depends on.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  Keys({'n', 'y'});
  EXPECT_EQ(ConfirmOverwrite(path), 0);
  EXPECT_NE(Shots()[0].Row(12).find("此檔已存在，要覆蓋它嗎？"), std::string::npos);
  EXPECT_NE(Shots()[0].Row(10).find("警  告"), std::string::npos);
  EXPECT_EQ(ConfirmOverwrite(path), 1);
  unlink(path);
  // No key is queued for this call: the answer must be 1 without a box.
  EXPECT_EQ(ConfirmOverwrite(path), 1);
  EXPECT_EQ(Shots().size(), 2u) << "a missing file is not asked about";
}

}  // namespace
