// The list of the working disk's partitions and free blocks: a scrolling view of 13 rows with
// the logical level's label, the scroll marks and the summary of what is allocated.
#include <algorithm>
#include <cstdio>

#include "bios/keyboard.h"
#include "bootmgr/type_names.h"
#include "disk/drives.h"
#include "partition/screen/tool_screen.h"
#include "partition/screen/tool_state.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/menu.h"
#include "ui/size_format.h"

namespace {

// The label of the logical level takes a line of its own, so a full view can cover 14 screen
// lines, 6 to 19.
constexpr int VIEW_ROWS = 13;
constexpr int FIRST_ROW = 6;  // the screen row of the view's first line
constexpr int SUMMARY_ROW = 21;

// The size of sectors in KB scaled to its unit.
double Size(double sectors, const char** unit) {
  return ScaleSize(sectors / 2, UNIT_KB, unit);
}

// Both cylinders count. The sum is done in double because a large disk's sector count would
// overflow 32 bits; cylinders 0 to 1023 of 16065 sectors give 16450560.
double CylinderSectors(uint32_t first, uint32_t last) {
  return (static_cast<double>(last) - first + 1) * gs_WorkDrive->sectorsPerCylinder;
}

// Overlapping partitions can add up to more than the whole, hence the cap; an empty whole gives 0
// instead of a division by zero.
double Percent(double part, double whole) {
  return whole > 0 ? std::min(100.0, part * 100 / whole) : 0.0;
}

// Counts used cylinders at two levels: primary and extended partitions against the disk, logical
// ones against the extended partition. Logicals are not added to the disk's share, since the
// extended partition already covers them.
void DrawSummary(const PartList* list) {
  const DriveInfo* d = gs_WorkDrive;
  double primary = 0, logical = 0;
  bool firstLogical = true;
  for (int i = 0; i < list->count; ++i) {
    const PartInfo& r = list->entries[i];
    if (IsLogicalLevel(&r) && firstLogical) {
      firstLogical = false;
      // When the first logical-level record, used or free, starts one cylinder into the extended
      // partition, the skipped cylinder counts as taken. Extended 100 to 199 with a logical at 101
      // to 199 gives 99 + 1 of 100, so 100%.
      if (list->extStartCylinder != NO_EXTENDED && r.startCylinder == list->extStartCylinder + 1) {
        ++logical;
      }
    }
    if (!IsUsed(&r)) continue;
    if (r.number < 5) {
      primary += PartCylinders(&r);
      // Likewise cylinder 0 counts as taken before an extended partition that starts at 1: on 1000
      // cylinders, 1 to 999 then shows 100%.
      if (IsExtendedType(r.realSystemId) && r.startCylinder == 1) ++primary;
    } else {
      logical += PartCylinders(&r);
    }
  }
  bool extended = list->extStartCylinder != NO_EXTENDED;
  double extCylinders =
      extended ? static_cast<double>(list->extEndCylinder) - list->extStartCylinder + 1 : 0;
  const char* unit;
  SetColor(0x1F);
  ClearCells(2, SUMMARY_ROW, 79, SUMMARY_ROW);
  // All sizes here share unit, so each one is printed before the next Size call replaces it.
  double total = Size(CylinderSectors(0, d->lastCylinder), &unit);
  c_printf_at(3, SUMMARY_ROW, "%s%.2f%s", Text(PART_SUMMARY_TOTAL), total, unit);
  c_printf_at(25, SUMMARY_ROW, "%s%%%-5.1f", Text(PART_SUMMARY_ALLOCATED),
              Percent(primary, d->lastCylinder + 1.0));
  double extSize = extended
                       ? Size(CylinderSectors(list->extStartCylinder, list->extEndCylinder), &unit)
                       : Size(0, &unit);
  c_printf("%s%.2f%s", Text(PART_SUMMARY_EXTENDED), extSize, unit);
  c_printf_at(65, SUMMARY_ROW, "%s%%%-5.1f", Text(PART_SUMMARY_ALLOCATED),
              Percent(logical, extCylinders));
}

// 1 when a partition may be created on the free block.
bool Creatable(const PartList* list, const PartInfo& r) {
  // A block at the primary level needs one of the MBR's four entries; a logical partition does
  // not.
  return r.number == FREE_LOGICAL || list->primaryCount < 4;
}

// Copies text into a slot of the menu's pool, cut where it would overflow the slot but never
// inside a double-byte character.
const char* PoolText(Menu& menu, const char* text) {
  char* slot = menu.AllocSpace();
  int n = 0;
  while (text[n] != '\0') {
    auto lead = static_cast<uint8_t>(text[n]);
    // A lead byte right before the terminator counts as a single character, otherwise the copy
    // would step over the end of the text.
    int width = lead >= 0xA1 && lead <= 0xFE && text[n + 1] != '\0' ? 2 : 1;
    if (n + width > M_ITEM_SIZE - 1) break;
    for (int k = 0; k < width; ++k) slot[n + k] = text[n + k];
    n += width;
  }
  slot[n] = '\0';
  return slot;
}

// The row is built in a larger buffer first: snprintf straight into the slot could cut a
// double-byte name in half, which PoolText avoids.
const char* RowText(Menu& menu, const PartList* list, const PartInfo& r) {
  char text[FORMAT_LIMIT];
  const char* unit;
  double size = Size(PartSectors(&r, list->drive), &unit);
  long start = static_cast<long>(r.startCylinder), end = static_cast<long>(r.endCylinder);
  if (IsUsed(&r)) {
    // The protective entry gets the GPT's name only while the list is marked as holding one;
    // otherwise its type is named like any other.
    const char* name = list->protectiveGpt && r.systemId == TYPE_GPT_PROTECTIVE
                           ? Text(PART_LIST_GPT_TABLE)
                           : TypeName(r.systemId);
    // Character 3, a heart in the PC's character set, marks the active partition.
    std::snprintf(text, sizeof text, "%4d %5c %8ld %9ld %10.2f%.2s     %02x     %-18s", r.number,
                  r.boot == ACTIVE ? 3 : ' ', start, end, size, unit, r.systemId & 0xFF, name);
  } else {
    // The star marks a free block on which a partition may be created.
    std::snprintf(text, sizeof text, " ??? %5c %8ld %9ld %10.2f%.2s  %9c%-19s",
                  Creatable(list, r) ? '*' : ' ', start, end, size, unit, ' ',
                  Text(PART_LIST_FREE));
  }
  return PoolText(menu, text);
}

uint8_t RowColor(const PartInfo& r) {
  if (!IsUsed(&r)) return 0x1B;
  return r.conflict ? 0x1C : 0x1F;
}

// Draws the view from gs_Tool.firstRow into the menu: the number of rows shown.
int DrawRows(Menu& menu, PartList* list, RowTest canSelect, RowShade shade) {
  SetColor(0x1F);
  ClearCells(2, FIRST_ROW, 79, FIRST_ROW + VIEW_ROWS);
  int first = gs_Tool.firstRow;
  int shown = std::min(VIEW_ROWS, list->count - first);
  int line = FIRST_ROW;
  bool labelled = false;
  for (int i = first; i < first + shown; ++i) {
    const PartInfo& r = list->entries[i];
    // The label goes above the first logical row in view, also when the view starts in the middle
    // of that level. Testing i == first before the previous record keeps i - 1 from reaching -1.
    if (!labelled && IsLogicalLevel(&r) && (i == first || !IsLogicalLevel(&list->entries[i - 1]))) {
      labelled = true;
      SetColor(0x1E);
      c_printf_at(5, line++, "%s%65c", Text(PART_LIST_LOGICAL), ' ');
      SetColor(0x1F);
    }
    // The colour holds for items added after it, so it is set for each row and put back after the
    // loop.
    menu.SetItemColor(shade != nullptr ? shade(list, i) : RowColor(r));
    menu.AddItem(5, line++, RowText(menu, list, r), canSelect(list, i) != 0);
  }
  menu.SetItemColor(0x1F);

  SetColor(0x1B);
  MoveTo(73, 4);
  // The scroll marks sit on the heading row, which is not cleared above, so blanks have to erase
  // an old mark.
  if (first + shown < list->count) {
    c_printf("[\x19]");
  } else {
    c_printf("   ");
  }
  if (first > 0) {
    c_printf("[\x18]");
  } else {
    c_printf("   ");
  }
  SetColor(0x1F);
  return shown;
}

// Places the view on a 1-based record when preselect is positive; with 0 it only repairs the
// remembered place.
void PlaceView(const PartList* list, int preselect) {
  if (preselect > 0) {
    preselect = std::min(preselect, static_cast<int>(list->count));
    int first;
    if (preselect < VIEW_ROWS) {
      first = 0;
    } else if (list->count - preselect > VIEW_ROWS) {
      first = preselect - 1;
    } else {
      first = std::max(0, list->count - VIEW_ROWS);
    }
    gs_Tool.firstRow = first;
    gs_Tool.cursor = preselect - first;
  }
  if (gs_Tool.cursor < 1) gs_Tool.cursor = 1;
  // The list may have become shorter since the place was remembered; a bar past its end goes back
  // to the top.
  if (gs_Tool.firstRow < 0 || gs_Tool.firstRow + gs_Tool.cursor > list->count) {
    gs_Tool.firstRow = 0;
    gs_Tool.cursor = 1;
  }
}

// Moves the view after a key that ended the menu without a choice.
void Scroll(const PartList* list, uint16_t key, int shown) {
  int& first = gs_Tool.firstRow;
  int count = list->count;
  switch (key) {
    case KEY_UP:
    case KEY_LEFT:
      // The bar stays on the edge it ran into while the records move by one beneath it.
      gs_Tool.cursor = 1;
      if (first > 0) --first;
      break;
    case KEY_DOWN:
    case KEY_RIGHT:
      gs_Tool.cursor = shown;
      if (first + VIEW_ROWS < count) ++first;
      break;
    case KEY_PGUP:
      first = std::max(0, first - VIEW_ROWS);
      break;
    case KEY_PGDN:
      if (count > VIEW_ROWS) {
        int after = first + VIEW_ROWS;
        // The last page is kept full: with 40 records, a view starting at 0 goes to 13, but one at
        // 20 goes to 27 because only 7 would remain after 33.
        first = count - after < VIEW_ROWS ? count - VIEW_ROWS : after;
        first = std::max(0, first);
      }
      break;
    case KEY_CTRL_HOME:
      first = 0;
      gs_Tool.cursor = 1;
      break;
    case KEY_CTRL_END:
      if (count >= VIEW_ROWS) first = count - VIEW_ROWS;
      break;
    default:
      break;
  }
}

}  // namespace

int AnyRow(const PartList*, int) {
  return 1;
}

uint16_t LastListKey() {
  return gs_Tool.lastListKey;
}

// Each pass builds a fresh menu from the current view. A choice returns its record; another key
// scrolls and the view is drawn again, until TAB or Esc.
int ShowPartitionList(PartList* list, int preselect, int mode, RowTest canSelect, RowShade shade) {
  if (!(mode & LIST_KEEP_FRAME)) DrawToolScreen(1);
  SetColor(0x1F);
  c_printf_at(4, 4, Text(PART_LIST_HEADING));
  MoveTo(4, 5);
  PutStringTimes("-", 74);
  DrawSummary(list);
  PlaceView(list, preselect);
  // An empty list returns without waiting for a key, with heading and summary already drawn.
  if (list->count == 0) return -1;

  for (;;) {
    // A list of one row still waits for a key, so that Esc and TAB can leave it.
    Menu menu(MENU_ALWAYS_RUN | MENU_ANY_CASE);
    int shown = DrawRows(menu, list, canSelect, shade);
    int r = menu.Run(gs_Tool.cursor);
    uint16_t key = menu.GetLastKey();
    gs_Tool.lastListKey = key;
    if (r > 0) {
      // Taken before the bar advances, so LIST_ADVANCE affects only where the next call starts. On
      // the bottom line the view scrolls instead of the bar, and the last record stays selected.
      int result = gs_Tool.firstRow + r;
      gs_Tool.cursor = r;
      if ((mode & LIST_ADVANCE) && result < list->count) {
        if (r < VIEW_ROWS) {
          ++gs_Tool.cursor;
        } else {
          ++gs_Tool.firstRow;
        }
      }
      return result;
    }
    if (key == KEY_TAB || key == KEY_ESC) return -1;
    Scroll(list, key, shown);
    PlaceView(list, 0);
  }
}
