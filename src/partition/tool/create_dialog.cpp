// Creating a partition on a free block: its kind, its cylinders (typed, or as a size), and the
// old chain of logical partitions that an extended partition may find in its first sector.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bios/keyboard.h"
#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "partition/partition_edit.h"
#include "partition/screen/tool_screen.h"
#include "partition/tool/tool_dialogs.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/input_dialogs.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/size_format.h"

namespace {

constexpr int CYLINDER_WIDTH = 11;
constexpr uint32_t CHS_LAST_CYLINDER = 1023;
constexpr uint64_t SECTORS_PER_MB = 2048;

// The kind of partition for a free block at the primary level; 0 when cancelled.
int AskKind(const PartList* list) {
  DrawPanel(31, 5, 62, 8, nullptr);
  Menu menu(MENU_ANY_CASE | MENU_HOT_ACCEPT | MENU_STAY | MENU_ALWAYS_RUN, 0x4F);
  // Both the recorded start cylinder and the records must show no extended partition before a new
  // one is offered.
  bool noExtended = list->extStartCylinder == NO_EXTENDED && FindExtended(list) < 0;
  menu.AddItem(33, 6, Text(PART_CREATE_PRIMARY), true);
  menu.AddItem(33, 7, Text(PART_CREATE_EXTENDED), noExtended);
  int choice = menu.Run(1);
  if (choice == 1) return KIND_PRIMARY;
  if (choice == 2) return KIND_EXTENDED;
  return 0;
}

// The sectors of cylinders first .. last.
uint64_t CylinderSectors(uint32_t first, uint32_t last) {
  // Both ends count: 10 to 19 is 10 cylinders, or 160650 sectors at 16065 each. Widening first
  // keeps the product in 64 bits.
  return (uint64_t{last} - first + 1) * gs_WorkDrive->sectorsPerCylinder;
}

// Decimal digits as a number, saturated at 2^63 rather than wrapped.
uint64_t ParseDecimal(const char* text, bool* ok) {
  uint64_t n = 0;
  *ok = *text != '\0';
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') {
      *ok = false;
      return 0;
    }
    // Up to 2^59, ten times n plus a digit stays below 2^63. A saturated value exceeds 2^59, so
    // further digits leave it there.
    n = n > (uint64_t{1} << 59) ? uint64_t{1} << 63 : n * 10 + static_cast<unsigned>(*text - '0');
  }
  return n;
}

}  // namespace

// Asks until the answer is usable, beeping at each one that is not, and returns the cylinder or -1
// after Esc. The typed text stays in the caller's buffer, where a leading + tells a size from a
// cylinder number.
int32_t InputCylinder(int column, int row, const char* label, char* text, uint64_t blockSectors,
                      uint32_t defaultValue, uint32_t minimum, uint32_t maximum) {
  ShowMessageLine(Text(PART_ENTER_TAKES), static_cast<unsigned long>(defaultValue));
  for (;;) {
    SetColor(0x1F);
    MoveTo(column, row);
    c_printf("%s", label);
    c_printf("(%lu - %lu): ", static_cast<unsigned long>(minimum),
             static_cast<unsigned long>(maximum));
    uint16_t key = InputLine(text, CYLINDER_WIDTH, INPUT_ESCAPE | INPUT_SIGNED);
    if (key == KEY_ESC) return -1;
    int64_t value = -1;
    bool ok = false;
    if (text[0] == '-') {
      ok = false;
    } else if (text[0] == '\0') {
      c_printf("%ld", static_cast<long>(defaultValue));
      return static_cast<int32_t>(defaultValue);
    } else if (text[0] == '+') {
      // Counted in 64 bits: a size of many megabytes must not wrap into a small one.
      uint64_t megabytes = ParseDecimal(text + 1, &ok);
      if (ok) {
        // Up to 2^52 megabytes the product is at most 2^63 and cannot wrap; anything larger simply
        // takes the whole block.
        uint64_t sectors =
            megabytes > (uint64_t{1} << 52) ? blockSectors : megabytes * SECTORS_PER_MB;
        if (sectors > blockSectors) sectors = blockSectors;
        // With 16065 sectors a cylinder and a minimum of 50, +100 is 204800 sectors, 12 full
        // cylinders, so the end is 62. Cylinders 50 to 62 are 13, enough for the size asked.
        value = static_cast<int64_t>(sectors / gs_WorkDrive->sectorsPerCylinder + minimum);
        // A size equal to the block lands one past its end: 50 cylinders from 50 give 100, cut to
        // 99.
        if (value > maximum) value = maximum;
      }
    } else {
      value = static_cast<int64_t>(ParseDecimal(text, &ok));
      // A typed cylinder out of range is refused, not cut. A saturated number turns negative in
      // the cast and fails here too.
      if (ok && (value < minimum || value > maximum)) ok = false;
    }
    if (ok && value >= 0) return static_cast<int32_t>(value);
    Beep();
  }
}

// Returns 1 only if an old logical table is there and the user wants it loaded; a failed read
// counts as no table.
int HasResidualLogicalTable(const PartInfo* record) {
  static uint8_t sector[SECTOR_SIZE];
  if (ReadSectors(PartStartLba(record, gs_WorkDrive), 1, sector) != 0) return 0;
  if (!LooksLikeLogicalTable(sector)) return 0;
  return AskYesNo(BOX_DIALOGUE, Text(PART_ASK_LOAD_OLD_LOGICALS));
}

void CreateDialog(PartList* list, int index) {
  if (index < 0 || index >= list->count || IsUsed(&list->entries[index])) return;
  const PartInfo b = list->entries[index];
  // Free blocks other than FREE_PRIMARY can take only a logical partition, so no kind is asked.
  int kind = KIND_LOGICAL;
  if (b.number == FREE_PRIMARY) {
    kind = AskKind(list);
    if (kind == 0) return;
  }
  uint32_t start = b.startCylinder, end = b.endCylinder;
  // One cylinder cannot be split, and a full list has no room for the record of the remainder;
  // both take the whole block unasked.
  bool whole = b.startCylinder == b.endCylinder || list->count >= MAX_PARTS ||
               AskYesNo(BOX_DIALOGUE, Text(PART_ASK_WHOLE_BLOCK));
  if (!whole) {
    char text[CYLINDER_WIDTH + 1] = "";
    ShowMessageLine(nullptr);
    ClearWorkArea();
    SetColor(0x1E);
    c_printf_at(4, 5, Text(PART_SIZE_HINT));
    SetColor(0x1F);
    MoveTo(4, 7);
    PrintSize(Text(PART_CYLINDER_SIZE), gs_WorkDrive->sectorsPerCylinder, true);
    MoveTo(4, 8);
    PrintSize(Text(PART_BLOCK_SIZE), PartSectors(&b, list->drive), true);
    int32_t typed = InputCylinder(4, 9, Text(PART_ENTER_START), text, PartSectors(&b, list->drive),
                                  b.startCylinder, b.startCylinder, b.endCylinder);
    if (typed < 0) return;
    if (text[0] == '+') {
      // A size at the first prompt starts at the block's beginning, so the value returned is
      // already the end.
      start = b.startCylinder;
      end = static_cast<uint32_t>(typed);
    } else {
      start = static_cast<uint32_t>(typed);
      // Starting one cylinder into a block at cylinder 0 or at the extended partition's start is
      // moved back to the block's start, so 1 becomes 0 and no single cylinder is left over.
      if ((b.startCylinder == 0 && start == 1) ||
          (b.startCylinder == list->extStartCylinder && start == b.startCylinder + 1)) {
        start = b.startCylinder;
      }
      uint64_t left = CylinderSectors(start, b.endCylinder);
      MoveTo(4, 12);
      PrintSize(Text(PART_BLOCK_SIZE), left, true);
      typed = InputCylinder(4, 13, Text(PART_ENTER_END), text, left, b.endCylinder,
                            start == 0 ? 1 : start, b.endCylinder);
      if (typed < 0) return;
      end = static_cast<uint32_t>(typed);
    }
    ShowMessageLine(nullptr);
  }
  // CHS entries have 10 bits for the cylinder, hence 1023. This only warns; the partition is still
  // created.
  if (kind == KIND_PRIMARY && start > CHS_LAST_CYLINDER) {
    WarningBox(Text(PART_START_BEYOND_1023));
  }
  if (CreatePartition(list, index, start, end, kind) != 0) {
    InfoBox(Text(PART_CANNOT_CREATE));
    return;
  }
  if (kind == KIND_EXTENDED) {
    int r = index;
    // If free space remains in front of the new partition, its record is one after the block's old
    // index.
    if (!IsExtendedType(list->entries[r].realSystemId) && r + 1 < list->count) ++r;
    if (HasResidualLogicalTable(&list->entries[r])) {
      ReloadLogicals(list);
    } else if (AskYesNo(BOX_DIALOGUE, Text(PART_ASK_MORE_LOGICALS))) {
      // The first record after the primary level should be the free space inside the new extended
      // partition; a used row or an index past the end returns at once.
      CreateDialog(list, list->primaryLevelCount);
    }
  }
  // A positive value is kept; SavePartitionTables asks its layout questions only for values above
  // 0.
  if (list->modified <= 0) list->modified = MODIFIED_LAYOUT;
}
