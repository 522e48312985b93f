/*
 * Shows a running surface test in text mode and passes its bad tracks on to the report. Draw lays
 * out the whole screen once and must come before the scan; after that the observer calls repaint
 * only what changed. The block map, the list of bad tracks and the counters each have a fixed
 * place, and the text colour is left at 0x1F between calls because most of the printing relies on
 * it.
 */
#include "surface/surface_screen.h"

#include "disk/drives.h"
#include "partition/screen/tool_screen.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/panels.h"

namespace {

struct BlockLook {
  TextId glyph;
  uint8_t color;
};
constexpr BlockLook UNTESTED = {SURFACE_BLOCK_MARK, 0x15};
constexpr BlockLook TESTED = {SURFACE_BLOCK_MARK, 0x1F};
constexpr BlockLook BAD = {SURFACE_BAD_MARK, 0x1C};
constexpr BlockLook BAD_IN_LEGEND = {SURFACE_BAD_MARK, 0x1D};
constexpr BlockLook UNDER_TEST = {SURFACE_UNDER_TEST_MARK, 0x1F};

constexpr int MAP_LEFT = 3, MAP_TOP = 4, MAP_COLUMNS = 30;
constexpr int PANEL_LEFT = 64, LIST_COLUMN = 66, LIST_TOP = 6, LIST_BOTTOM = 17;
constexpr int LIST_ROWS = LIST_BOTTOM - LIST_TOP + 1;

// Double box characters of the BIOS font.
constexpr uint16_t TOP_TEE = 0xCB, VERTICAL = 0xBA, BOTTOM_LEFT = 0xC8, LEFT_TEE = 0xCC,
                   HORIZONTAL = 0xCD, RIGHT_TEE = 0xB9;

constexpr uint8_t ESC = 0x1B;

// Goes back to 0x1F after the mark, as the legend texts printed next set no colour of their own.
void Put(int column, int row, const BlockLook& look) {
  SetColor(look.color);
  c_printf_at(column, row, "%s", Text(look.glyph));
  SetColor(0x1F);
}

// A block takes two columns and a row holds 30: block 31 goes to column 5, row 5. The 420 blocks
// of a full map fill rows 4 to 17, above the line on row 19.
void PutBlock(uint32_t block, const BlockLook& look) {
  Put(MAP_LEFT + 2 * static_cast<int>(block % MAP_COLUMNS),
      MAP_TOP + static_cast<int>(block / MAP_COLUMNS), look);
}

// Reads every waiting key: whether Esc was among them. Keys are taken as they come, without the
// hot key, which would start a DOS shell in the middle of the test.
bool EscWaiting() {
  bool esc = false;
  while (DosKeyPressed()) {
    uint8_t key = DosGetch();
    // A key without a character arrives as 0 followed by a second code. That code is read here
    // too, or a value of 0x1B in it would pass for Esc.
    if (key == 0) {
      DosGetch();
    } else if (key == ESC) {
      esc = true;
    }
  }
  return esc;
}

}  // namespace

// The track count is worked out just as ScanSurface does it, so the block numbers it reports fit
// this map; both must be given the same range, with first not above last. The report must not be
// null, but it need not be open.
SurfaceScreen::SurfaceScreen(uint32_t first, uint32_t last, SurfaceReport* report)
    : first_(first),
      last_(last),
      report_(report),
      map_(LayoutMap((uint64_t{last} - first + 1) * (gs_WorkDrive->lastHead + 1))),
      sectorsPerTrack_(gs_WorkDrive->sectorsPerTrack) {}

void SurfaceScreen::Draw() {
  ClearWorkArea();
  SetColor(0x1F);
  ClearArea(1, 1, 54, 1);
  c_printf_at(3, 2, Text(SURFACE_RANGE), static_cast<unsigned long>(first_),
              static_cast<unsigned long>(last_));

  DrawVLine(PANEL_LEFT, 3, 16, TOP_TEE, VERTICAL, BOTTOM_LEFT);
  DrawHLine(PANEL_LEFT, 5, 17, LEFT_TEE, HORIZONTAL, RIGHT_TEE);
  DrawHLine(PANEL_LEFT, 18, 17, BOTTOM_LEFT, HORIZONTAL, RIGHT_TEE);
  c_printf_at(65, 4, "%s", Text(SURFACE_BAD_LIST_HEADING));

  for (uint32_t b = 0; b < map_.blocks; ++b) PutBlock(b, UNTESTED);

  Put(4, 20, UNTESTED);
  c_printf_at(8, 20, "%s", Text(SURFACE_UNTESTED));
  Put(4, 21, BAD_IN_LEGEND);
  c_printf_at(8, 21, "%s", Text(SURFACE_BAD));
  Put(30, 20, TESTED);
  c_printf_at(34, 20, "%s", Text(SURFACE_TESTED));
  Put(30, 21, UNDER_TEST);
  c_printf_at(34, 21, "%s", Text(SURFACE_UNDER_TEST));
  c_printf_at(55, 20, "%s", Text(SURFACE_BAD_COUNT));

  SetColor(0x1E);
  MoveTo(3, 19);
  PutStringTimes("-", 51);
  c_printf(Text(SURFACE_BLOCK_SIZE),
           static_cast<unsigned long>(uint64_t{map_.tracksPerBlock} * sectorsPerTrack_));
  SetColor(0x1F);
  ShowMessageLine("%s", Text(SURFACE_STOP_KEY));
  if (map_.blocks > 0) PutBlock(0, UNDER_TEST);
}

void SurfaceScreen::CylinderStarted(uint32_t cylinder) {
  // The cylinder number only grows during a scan, so each text covers the one before it without
  // clearing.
  c_printf_at(55, 21, "Cyl: %lu / %lu", static_cast<unsigned long>(cylinder),
              static_cast<unsigned long>(last_));
}

void SurfaceScreen::BadTrack(uint32_t cylinder, uint32_t head) {
  // badTracks_ still counts only the earlier tracks here: the first goes to row 6 and the twelfth
  // to row 17. From the thirteenth on, the list scrolls up one row and the new track takes the
  // bottom one.
  int row = LIST_TOP + static_cast<int>(badTracks_);
  if (badTracks_ >= LIST_ROWS) {
    ScrollRectUp(LIST_COLUMN - 1, LIST_TOP - 1, 78, LIST_BOTTOM - 1, 1);
    row = LIST_BOTTOM;
  }
  c_printf_at(LIST_COLUMN, row, "%7lu%7lu", static_cast<unsigned long>(cylinder),
              static_cast<unsigned long>(head));
  ++badTracks_;
  // Over the blank before the first count, so that the count stays where the 0 was.
  c_printf_at(67, 20, " %lu", static_cast<unsigned long>(badTracks_));
  report_->Printf("%7lu%7lu\n", static_cast<unsigned long>(cylinder),
                  static_cast<unsigned long>(head));
}

void SurfaceScreen::BlockDone(uint32_t block, bool bad) {
  PutBlock(block, bad ? BAD : TESTED);
  // The last block has no successor, and a mark for one would land outside the map.
  if (block + 1 < map_.blocks) PutBlock(block + 1, UNDER_TEST);
}

bool SurfaceScreen::StopRequested() {
  // Adds a full track even when the scan verified only part of it or passed it over. With 63
  // sectors per track the keyboard is read after every 261st track (260 make 16380, just short of
  // the limit), so Esc takes effect with that delay.
  sinceKeyCheck_ += sectorsPerTrack_;
  if (sinceKeyCheck_ < KEY_CHECK_SECTORS) return false;
  sinceKeyCheck_ = 0;
  return EscWaiting();
}
