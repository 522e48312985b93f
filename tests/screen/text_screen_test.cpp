/*
 * Checks the text screen by writing through its public calls and then reading back three things:
 * the character cells, the cursor position and the pixels in the VGA planes. The Expect helpers
 * rebuild what a cell should look like from the BIOS font or a glyph record and compare it row by
 * row. Much of it concerns a Big5 lead byte, which is held in gs_PendingLead until the next byte
 * or cursor move decides whether it is drawn as half of a wide character or as a BIOS character.
 * The fixture resets the virtual PC before each test, and tests that loop over cases with side
 * effects call SetUp again themselves.
 */
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/virtual/virtual_video.h"
#include "screen/screen_fixture.h"

namespace {

// Characters of the test screen's texts: always in the kernel's glyph table.
const char* const WIDE = "引";
// Its stroke continues through the fill rows below the glyph, which WIDE's does not.
const char* const VERTICAL_LINE = "│";
// A pair in the Big5 ranges that no font has a glyph for (user-defined area).
constexpr uint8_t MISSING_LEAD = 0xFA;
constexpr uint8_t MISSING_TRAIL = 0x40;

// Plain literals are Big5 in this build, so byte 0 is the lead and byte 1 the trail. The cast
// matters where char is signed: a sign-extended byte would spoil the attribute when it is ORed
// into a cell word.
uint8_t Lead(const char* s) {
  return static_cast<uint8_t>(s[0]);
}
uint8_t Trail(const char* s) {
  return static_cast<uint8_t>(s[1]);
}

// The shade and the box characters with a stroke leaving through the bottom edge; CDh, C8h, BCh
// and CAh have none and stay out. strchr also matches the terminator, so ch must not be 0.
bool JoinsBelow(uint8_t ch) {
  return std::strchr("\xB0\xB9\xBA\xBB\xC9\xCB\xCC\xCE", ch) != nullptr;
}

// Compares a whole cell with the BIOS font. Below the glyph rows, a character that joins repeats
// font rows from 11 on, so fill row 2 shows font row 13; any other character leaves plain
// background there.
void ExpectNarrow(int x, int y, uint8_t ch, uint8_t attr) {
  SCOPED_TRACE(testing::Message() << "narrow " << std::hex << int{ch} << " at " << std::dec << x
                                  << "," << y);
  for (int row = 0; row < GLYPH_ROWS; ++row) EXPECT_EQ(CellRow(x, y, row, attr), FontRow(ch, row));
  for (int row = 0; row < FILL_ROWS; ++row) {
    EXPECT_EQ(CellRow(x, y, GLYPH_ROWS + row, attr), JoinsBelow(ch) ? FontRow(ch, 11 + row) : 0);
  }
}

// A glyph record holds two bytes per row, left half first, so row 3 is rows[6] and rows[7]. Each
// half has its own attribute because the two bytes may be written in different colours. With
// joins, the fill rows repeat the last glyph row, bytes 28 and 29.
void ExpectWide(int x, int y, const GlyphRecord& glyph, uint8_t leftAttr, uint8_t rightAttr,
                bool joins = false) {
  for (int row = 0; row < GLYPH_ROWS; ++row) {
    EXPECT_EQ(CellRow(x, y, row, leftAttr), glyph.rows[row * 2]) << "row " << row;
    EXPECT_EQ(CellRow(x + 1, y, row, rightAttr), glyph.rows[row * 2 + 1]) << "row " << row;
  }
  for (int row = GLYPH_ROWS; row < CELL_HEIGHT; ++row) {
    EXPECT_EQ(CellRow(x, y, row, leftAttr), joins ? glyph.rows[28] : 0) << "row " << row;
    EXPECT_EQ(CellRow(x + 1, y, row, rightAttr), joins ? glyph.rows[29] : 0) << "row " << row;
  }
}

// CellRow also checks that the remaining pixels have the background colour, so a blank cell in the
// wrong colour fails too.
void ExpectBlankCell(int x, int y, uint8_t attr) {
  for (int row = 0; row < CELL_HEIGHT; ++row) EXPECT_EQ(CellRow(x, y, row, attr), 0);
}

// A missing glyph is recorded as a failure and replaced by an all-zero record; that record is
// static because the function returns a reference.
const GlyphRecord& GlyphOf(const char* s) {
  const GlyphRecord* glyph = FindGlyph(Big5Pair(Lead(s), Trail(s)));
  EXPECT_NE(glyph, nullptr);
  static const GlyphRecord none = {};
  return glyph != nullptr ? *glyph : none;
}

using TextScreenTest = ScreenTest;

TEST_F(TextScreenTest, InitLeavesABlankScreenInLightGrey) {
  EXPECT_EQ(gs_GraphicsOn, 1);
  EXPECT_EQ(vpc::VideoMode(), 0x12);
  ExpectCursorAt(0, 0);
  for (int y = 0; y < SCREEN_ROWS; ++y) {
    // A cell word has the attribute in the high byte and the character in the low one: 07h and a
    // space.
    for (int x = 0; x < SCREEN_COLUMNS; ++x) ASSERT_EQ(ScreenCells[y][x], 0x0720);
  }
  RestoreTextMode();
  EXPECT_EQ(gs_GraphicsOn, 0);
  EXPECT_EQ(vpc::VideoMode(), 0x03);
}

TEST_F(TextScreenTest, WideCharacterIsDrawnWhenItsTrailArrives) {
  GotoXY(10, 3);
  SetColor(0x1E);
  PutChar(Lead(WIDE));
  // Nothing is drawn for the lead byte alone, but its cell is taken.
  ExpectBlankCell(10, 3, 0x07);
  // The cell already holds the new colour 1Eh while its pixels still show the old 07h.
  EXPECT_EQ(ScreenCells[3][10], 0x1E00 | Lead(WIDE));
  ExpectCursorAt(11, 3);

  SetColor(0x4F);
  PutChar(Trail(WIDE));
  EXPECT_EQ(ScreenCells[3][11], 0x4F00 | Trail(WIDE));
  // Each half keeps the colour that was set when its own byte was written.
  ExpectWide(10, 3, GlyphOf(WIDE), 0x1E, 0x4F);
  ExpectCursorAt(12, 3);
  EXPECT_EQ(gs_PendingLead.flag, 0);
}

// Each case ends the wait in a different way. The lead must then appear as a BIOS character at its
// own position, and the cursor must end where the later action alone would put it.
TEST_F(TextScreenTest, LeadWithoutTrailFallsBackToTheBiosFont) {
  struct Case {
    const char* name;
    void (*after)();  // what follows the lead byte written at (5, 2) in colour 1Fh
    int narrowAt;     // the column where the next character lands, -1 for none
    int cursorX, cursorY;
  };
  const Case cases[] = {
      {"GotoXY elsewhere", [] { GotoXY(30, 9); }, -1, 30, 9},
      {"GotoXY to the row below", [] { GotoXY(6, 3); }, -1, 6, 3},
      {"line feed", [] { PutChar('\n'); }, -1, 0, 3},
      {"ASCII byte", [] { PutChar('!'); }, 6, 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case on a blank screen with no lead waiting.
    SetUp();
    GotoXY(5, 2);
    SetColor(0x1F);
    PutChar(Lead(WIDE));
    // Changed before the flush, to show that the lead is drawn in the colour stored with it and
    // not in the current one.
    SetColor(0x2E);
    c.after();
    ExpectNarrow(5, 2, Lead(WIDE), 0x1F);
    EXPECT_EQ(ScreenCells[2][5], 0x1F00 | Lead(WIDE));
    if (c.narrowAt >= 0) ExpectNarrow(c.narrowAt, 2, '!', 0x2E);
    ExpectCursorAt(c.cursorX, c.cursorY);
    EXPECT_EQ(gs_PendingLead.flag, 0);
    // With nothing waiting, a further flush reports 0.
    EXPECT_EQ(FlushPendingLead(), 0);
  }
}

TEST_F(TextScreenTest, LeadKeepsWaitingWhenTheCursorMovesRightBehindIt) {
  GotoXY(5, 2);
  PutChar(Lead(WIDE));
  // This is where the cursor already stands, so the trail can still complete the pair; column 6 on
  // another row ends the wait, as the cases above show.
  GotoXY(6, 2);
  EXPECT_EQ(gs_PendingLead.flag, 1);
  PutChar(Trail(WIDE));
  ExpectWide(5, 2, GlyphOf(WIDE), 0x07, 0x07);
}

TEST_F(TextScreenTest, PairsWithoutGlyphShowAsTwoBiosCharacters) {
  SetColor(0x1F);
  GotoXY(0, 4);
  // Box characters fall into the Big5 ranges, so these bytes are taken as the pairs C9CD and CDBB.
  // Neither has a glyph, and all four must come out as frame pieces.
  PutString("\xC9\xCD\xCD\xBB");
  const uint8_t box[] = {0xC9, 0xCD, 0xCD, 0xBB};
  for (int i = 0; i < 4; ++i) ExpectNarrow(i, 4, box[i], 0x1F);
  EXPECT_EQ(CellBytes(0, 4, 4), "\xC9\xCD\xCD\xBB");

  // A character that no table holds; the same for a console character in the kernel, where
  // the console's table is empty.
  PutChar(MISSING_LEAD);
  PutChar(MISSING_TRAIL);
  ExpectNarrow(4, 4, MISSING_LEAD, 0x1F);
  ExpectNarrow(5, 4, MISSING_TRAIL, 0x1F);
  if (ConsoleGlyphCount > 0) {
    const GlyphRecord console = ConsoleGlyphs[0];
    uint16_t saved = ConsoleGlyphCount;
    // A count of 0 hides the console table from the lookup. It is restored as soon as both bytes
    // are written, because it is a global that later tests use.
    ConsoleGlyphCount = 0;
    PutChar(console.code[0]);
    PutChar(console.code[1]);
    ConsoleGlyphCount = saved;
    ExpectNarrow(6, 4, console.code[0], 0x1F);
    ExpectNarrow(7, 4, console.code[1], 0x1F);
  }
}

// A wide character needs two neighbouring cells in one row, so at column 79 the pair is split even
// though it has a glyph. The trail wraps to column 0 of the next row, or of row 24 itself, since
// the screen does not scroll.
TEST_F(TextScreenTest, LeadInTheLastColumnIsDrawnNarrowWithItsTrail) {
  struct Case {
    int y;
    int trailY;  // where the wrapped trail lands
  };
  for (Case c : {Case{6, 7}, Case{24, 24}}) {
    SCOPED_TRACE(c.y);
    GotoXY(79, c.y);
    SetColor(0x1F);
    PutChar(Lead(WIDE));
    SetColor(0x1E);
    PutChar(Trail(WIDE));
    ExpectNarrow(79, c.y, Lead(WIDE), 0x1F);
    ExpectNarrow(0, c.trailY, Trail(WIDE), 0x1E);
    EXPECT_EQ(ScreenCells[c.trailY][0], 0x1E00 | Trail(WIDE));
    ExpectCursorAt(1, c.trailY);
  }
}

TEST_F(TextScreenTest, ControlCharacters) {
  struct Case {
    const char* name;
    int x, y;
    uint8_t ch;
    int toX, toY;
    // A tab fills up to the next multiple of 8: from column 3 it writes 8 - 3 = 5 blanks, and from
    // 76 it writes 4 and wraps to the next row.
    int blanks;  // blanks written from (x, y)
  };
  const Case cases[] = {
      {"tab at 3", 3, 1, '\t', 8, 1, 5},
      {"tab at 8", 8, 1, '\t', 16, 1, 8},
      {"tab at 76", 76, 1, '\t', 0, 2, 4},
      {"line feed", 7, 3, '\n', 0, 4, 0},
      {"line feed on row 24", 7, 24, '\n', 0, 24, 0},
      {"carriage return", 7, 3, '\r', 0, 3, 0},
      {"backspace", 7, 3, '\b', 6, 3, 0},
      {"backspace at 0", 0, 3, '\b', 0, 3, 0},
      {"bell", 7, 3, 0x07, 7, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Mark the cells around the cursor so that any cell written shows.
    SetColor(0x1F);
    ClearArea(0, c.y > 0 ? c.y - 1 : 0, 79, c.y < 24 ? c.y + 1 : 24);
    // Only the cell buffer is marked, as only cells are compared here. The marks come after
    // ClearArea, which would wipe them, and GotoXY follows because ClearArea moves the cursor.
    for (int x = 0; x < SCREEN_COLUMNS; ++x) ScreenCells[c.y][x] = 0x1F00 | 'x';
    uint32_t bells = vpc::BellCount();
    GotoXY(c.x, c.y);
    SetColor(0x2E);
    PutChar(c.ch);
    ExpectCursorAt(c.toX, c.toY);
    for (int x = 0; x < SCREEN_COLUMNS; ++x) {
      bool blank = x >= c.x && x < c.x + c.blanks;
      EXPECT_EQ(ScreenCells[c.y][x], blank ? 0x2E20 : 0x1F00 | 'x') << "column " << x;
    }
    EXPECT_EQ(vpc::BellCount(), bells + (c.ch == 0x07 ? 1 : 0));
  }
}

TEST_F(TextScreenTest, QuietBellChangesNothing) {
  GotoXY(12, 5);
  PutChar(Lead(WIDE));
  gs_QuietMode = 1;
  PutChar(0x07);
  EXPECT_EQ(vpc::BellCount(), 0u);
  ExpectCursorAt(13, 5);
  EXPECT_EQ(gs_PendingLead.flag, 1);  // the waiting lead is not even flushed
  ExpectBlankCell(12, 5, 0x07);
  PutChar(Trail(WIDE));
  ExpectWide(12, 5, GlyphOf(WIDE), 0x07, 0x07);
}

// Columns past the end wrap modulo 80 without changing the row, so 200 becomes 40, while negative
// columns become 0. Rows are clamped to 0-24.
TEST_F(TextScreenTest, GotoXYWrapsAndClamps) {
  struct Case {
    int x, y, toX, toY;
  };
  const Case cases[] = {
      {-5, 3, 0, 3},  {85, 2, 5, 3},     {160, 0, 0, 2},   {3, -1, 3, 0},
      {3, 30, 3, 24}, {200, 24, 40, 24}, {79, 24, 79, 24}, {-1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    GotoXY(c.x, c.y);
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ExpectCursorAt(c.toX, c.toY);
  }
}

TEST_F(TextScreenTest, WritingPastTheLastColumnWraps) {
  GotoXY(78, 5);
  PutString("ab");
  // The cursor wraps as soon as column 79 is written, not when the next character arrives.
  ExpectCursorAt(0, 6);
  GotoXY(79, 24);
  PutChar('c');
  ExpectCursorAt(0, 24);
  EXPECT_EQ(CellBytes(78, 5, 2), "ab");
  EXPECT_EQ(ScreenCells[24][79] & 0xFF, 'c');
}

// The return value is the number of characters written, so zero and negative counts give 0 and
// leave the cursor alone.
TEST_F(TextScreenTest, PutRepeatCountsOnlyPositiveRepeats) {
  EXPECT_EQ(PutRepeat('z', 0), 0);
  EXPECT_EQ(PutRepeat('z', -3), 0);
  ExpectCursorAt(0, 0);
  EXPECT_EQ(PutRepeat('z', 3), 3);
  EXPECT_EQ(CellBytes(0, 0, 4), "zzz ");
}

// What the screen holds after some writing: every plane byte, the cells, the cursor and a lead
// byte still waiting for its trail.
struct ScreenState {
  std::vector<uint8_t> planes;
  std::vector<uint16_t> cells;
  int x = -1;
  int y = -1;
  uint16_t cursorState = 0;
  bool pending = false;
  // Filled in only when pending is set; otherwise the leftover fields of gs_PendingLead would
  // count as a difference.
  PendingLead lead = {};

  static ScreenState Now() {
    ScreenState s;
    for (int plane = 0; plane < 4; ++plane) {
      // Wider than the offset it is cast to, so the loop would still end with a plane of 65536
      // bytes.
      for (uint32_t offset = 0; offset < vpc::PLANE_SIZE; ++offset) {
        s.planes.push_back(vpc::PlaneByte(plane, static_cast<uint16_t>(offset)));
      }
    }
    s.cells.assign(&ScreenCells[0][0], &ScreenCells[0][0] + SCREEN_ROWS * SCREEN_COLUMNS);
    GetXY(&s.x, &s.y);
    s.cursorState = gs_CursorState;
    s.pending = gs_PendingLead.flag != 0;
    if (s.pending) s.lead = gs_PendingLead;
    return s;
  }
};

// A glyph whose lead and trail bytes are the same: a run of that byte pairs into it.
uint8_t SelfPairedLead() {
  for (const GlyphRecord& g : KernelGlyphs) {
    if (g.code[0] == g.code[1]) return g.code[0];
  }
  for (uint16_t i = 0; i < ConsoleGlyphCount; ++i) {
    if (ConsoleGlyphs[i].code[0] == ConsoleGlyphs[i].code[1]) return ConsoleGlyphs[i].code[0];
  }
  return 0;
}

// PutRepeat paints whole runs at once; the screen must come out as writing the characters one by
// one leaves it, pixel for pixel, with the same cells, cursor and waiting lead byte.
TEST_F(TextScreenTest, PutRepeatLeavesTheScreenAsSingleCharactersDo) {
  uint8_t selfPaired = SelfPairedLead();
  ASSERT_NE(selfPaired, 0) << "no glyph pairs a byte with itself";
  // The counts are chosen for where pairs and rows end. Seven B0h bytes from column 10 make three
  // pairs and leave the last one waiting at column 16; 200 blanks from (70, 1) take 10, 80, 80 and
  // 30 cells; 90 blanks on row 24 fill it and then write its first 10 columns again.
  struct Case {
    const char* what;
    int x, y;
    uint8_t attr;
    const char* before;  // written first, one by one
    uint8_t ch;
    int n;
    bool cursor;
  } cases[] = {
      {"a run inside a row", 3, 2, 0x1E, "", 'z', 5, false},
      {"blanks over several rows", 70, 1, 0x47, "", ' ', 200, false},
      {"a row of shade, a lead byte without a glyph for its pairs", 0, 0, 0x36, "", 0xB0, 80,
       false},
      {"an odd count leaves the last lead waiting", 10, 5, 0x83, "", 0xB0, 7, false},
      {"a pair across the row's end", 77, 3, 0x1F, "", 0xB0, 5, false},
      {"the bottom row wraps onto itself", 78, 24, 0x4F, "", 0xB0, 5, false},
      {"a run of blanks on the bottom row past its end", 0, 24, 0x5A, "", ' ', 90, false},
      {"a waiting lead pairs with the first byte", 20, 6, 0x2E, "\xB0", 0xCD, 6, false},
      {"a lead without a trail before the run", 20, 7, 0x2E, "\xB0", 'k', 4, false},
      {"pairs that have a glyph", 30, 8, 0x71, "", selfPaired, 5, false},
      {"the cursor bar moves along", 5, 5, 0x71, "", 'x', 10, true},
      {"the cursor bar with the shade", 60, 9, 0x36, "", 0xB0, 30, true},
      {"control characters", 4, 4, 0x1E, "", '\t', 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both ways start from a fresh screen and differ only in the loop. The cursor is switched on
    // before any writing, so that its bar has to be moved along with the text.
    auto write = [this, &c](bool repeat) {
      SetUp();
      SetColor(c.attr);
      GotoXY(c.x, c.y);
      if (c.cursor) SetCursor(1);
      PutString(c.before);
      if (repeat) {
        EXPECT_EQ(PutRepeat(c.ch, c.n), c.n);
      } else {
        for (int i = 0; i < c.n; ++i) PutChar(c.ch);
      }
      return ScreenState::Now();
    };
    ScreenState single = write(false);
    ScreenState run = write(true);
    // Compared as a bool, so that a failure does not print the whole planes.
    EXPECT_TRUE(run.planes == single.planes) << "the pixels differ";
    EXPECT_EQ(run.cells, single.cells);
    EXPECT_EQ(run.x, single.x);
    EXPECT_EQ(run.y, single.y);
    EXPECT_EQ(run.cursorState, single.cursorState);
    ASSERT_EQ(run.pending, single.pending);
    if (run.pending) {
      EXPECT_EQ(run.lead.x, single.lead.x);
      EXPECT_EQ(run.lead.y, single.lead.y);
      EXPECT_EQ(run.lead.attr, single.lead.attr);
      EXPECT_EQ(run.lead.byte, single.lead.byte);
    }
  }
}

TEST_F(TextScreenTest, ClearAreaOnTheBottomRow) {
  SetColor(0x1F);
  GotoXY(0, 23);
  // 160 characters fill rows 23 and 24, so a clear that strays upwards would show in row 23.
  PutRepeat('#', 160);
  SetColor(0x4F);
  ClearArea(0, 24, 79, 24);
  ExpectCursorAt(0, 24);
  for (int x = 0; x < SCREEN_COLUMNS; ++x) {
    ASSERT_EQ(ScreenCells[24][x], 0x4F20);
    ASSERT_EQ(ScreenCells[23][x], 0x1F00 | '#');
  }
  ExpectBlankCell(0, 24, 0x4F);
  ExpectBlankCell(79, 24, 0x4F);
}

TEST_F(TextScreenTest, FillRowsJoinTheRowBelowForStrokesThatRunDown) {
  SetColor(0x1F);
  GotoXY(0, 2);
  // The literal is split before the A because a hex escape takes every hex digit that follows it.
  PutString(
      "\xB0\xB9\xBA\xBB\xC9\xCB\xCC\xCE\xCD\xC8\xBC\xCA"
      "A");
  const char* drawn =
      "\xB0\xB9\xBA\xBB\xC9\xCB\xCC\xCE\xCD\xC8\xBC\xCA"
      "A";
  for (int x = 0; drawn[x] != '\0'; ++x) ExpectNarrow(x, 2, static_cast<uint8_t>(drawn[x]), 0x1F);
  GotoXY(20, 2);
  PutString(VERTICAL_LINE);
  PutString(WIDE);
  ExpectWide(20, 2, GlyphOf(VERTICAL_LINE), 0x1F, 0x1F, true);
  ExpectWide(22, 2, GlyphOf(WIDE), 0x1F, 0x1F);
  // The stroke of the vertical line reaches its last glyph row.
  const GlyphRecord& line = GlyphOf(VERTICAL_LINE);
  // If that row were empty, the joined fill rows would look the same as plain ones and the check
  // above would prove nothing.
  EXPECT_NE(line.rows[28] | line.rows[29], 0);
}

TEST_F(TextScreenTest, CursorBarLivesInTheFillRows) {
  SetColor(0x1F);
  GotoXY(10, 5);
  PutChar(0xBA);
  GotoXY(10, 5);
  SetCursor(1);
  EXPECT_EQ(IsCursorOn(), 1);
  for (int row = GLYPH_ROWS; row < CELL_HEIGHT; ++row) {
    // The bar covers the six middle pixels, 7Eh, in each fill row; 80 is column 10 times 8 pixels.
    EXPECT_EQ(BitsOfColor(80, 5 * 19 + row, 0x0E), 0x7E);
  }
  for (int row = 0; row < GLYPH_ROWS; ++row)
    EXPECT_EQ(CellRow(10, 5, row, 0x1F), FontRow(0xBA, row));

  // Moving on erases the bar with the cell's background; the glyph rows stay.
  GotoXY(11, 5);
  for (int row = 0; row < GLYPH_ROWS; ++row)
    EXPECT_EQ(CellRow(10, 5, row, 0x1F), FontRow(0xBA, row));
  for (int row = GLYPH_ROWS; row < CELL_HEIGHT; ++row) {
    // Only the two outer pixels that the bar never covered, mask 81h, still show the character's
    // stroke. Font row 11 belongs to the first fill row, hence row - 4.
    EXPECT_EQ(CellRow(10, 5, row, 0x1F), FontRow(0xBA, row - 4) & 0x81);
    EXPECT_EQ(BitsOfColor(88, 5 * 19 + row, 0x0E), 0x7E);
  }

  // Writing hides the bar first and shows it at the new position.
  PutString("ab");
  // ExpectNarrow includes the fill rows, so a trace of the bar would fail here.
  ExpectNarrow(11, 5, 'a', 0x1F);
  ExpectNarrow(12, 5, 'b', 0x1F);
  EXPECT_EQ(BitsOfColor(13 * 8, 5 * 19 + 16, 0x0E), 0x7E);

  SetCursor(0);
  EXPECT_EQ(IsCursorOn(), 0);
  EXPECT_EQ(BitsOfColor(13 * 8, 5 * 19 + 16, 0x0E), 0);
  GotoXY(20, 20);
  EXPECT_EQ(BitsOfColor(20 * 8, 20 * 19 + 16, 0x0E), 0);
}

TEST_F(TextScreenTest, AnyNonZeroTurnsTheCursorOnAndItCanBeTurnedOff) {
  // The state reads back as 1, and moving must still erase the old bar and draw the new one.
  SetCursor(2);
  EXPECT_EQ(IsCursorOn(), 1);
  EXPECT_EQ(BitsOfColor(0, 16, 0x0E), 0x7E);
  GotoXY(1, 0);
  EXPECT_EQ(BitsOfColor(0, 16, 0x0E), 0);
  EXPECT_EQ(BitsOfColor(8, 16, 0x0E), 0x7E);
  SetCursor(0);
  EXPECT_EQ(BitsOfColor(8, 16, 0x0E), 0);
}

TEST_F(TextScreenTest, FramesAndLines) {
  // A list of row numbers ended by 0. The drawing calls count from 1 and CellBytes from 0, so the
  // divider in row 3 is read back at index 2.
  static const int dividers[] = {3, 0};
  DrawFrame(2, 1, 7, 5, dividers);
  EXPECT_EQ(CellBytes(1, 0, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(CellBytes(1, 1, 6), "\xBA    \xBA");
  EXPECT_EQ(CellBytes(1, 2, 6), "\xCC\xCD\xCD\xCD\xCD\xB9");
  EXPECT_EQ(CellBytes(1, 3, 6), "\xBA    \xBA");
  EXPECT_EQ(CellBytes(1, 4, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");

  // Zero middle and end characters stand for the first one; short lines keep both ends.
  DrawHLine(1, 10, 4, '-', 0, 0);
  EXPECT_EQ(CellBytes(0, 9, 5), "---- ");
  // A length of 1 still writes both ends, two cells in all, and drops the middle.
  DrawHLine(1, 11, 1, '<', '=', '>');
  EXPECT_EQ(CellBytes(0, 10, 3), "<> ");
  DrawVLine(20, 12, 4, 't', 0, 'b');
  EXPECT_EQ(CellBytes(19, 11, 1) + CellBytes(19, 12, 1) + CellBytes(19, 13, 1) +
                CellBytes(19, 14, 1) + CellBytes(19, 15, 1),
            "tttb ");
}

}  // namespace
