/*
 * Turns what the partition code found or refused into boxes for the user: an error box for each
 * problem bit, a box for a failed write, and the two refusals a caller asks for before it goes on.
 */
#include "partition/screen/partition_notices.h"

#include "disk/drives.h"
#include "partition/partition_list.h"
#include "text/texts.h"
#include "ui/error_box.h"
#include "ui/message_box.h"

namespace {

// The code shown for each problem bit, bit 0 first.
constexpr ErrorCode PROBLEM_CODES[] = {ERR_TABLE_CUT,    ERR_BAD_TABLE, ERR_TOO_MANY,
                                       ERR_DISK_SERVICE, ERR_TABLE_IO,  ERR_OVERLAP};
// Bit n picks entry n, so a renumbered bit must stop the build instead of showing another
// problem's message.
static_assert(TABLE_CUT == 1 << 0 && TABLE_INVALID == 1 << 1 && TABLE_TOO_MANY == 1 << 2 &&
                  TABLE_DISK_FAILED == 1 << 3 && TABLE_IO_FAILED == 1 << 4 &&
                  TABLE_OVERLAP == 1 << 5,
              "the problem codes follow the reader's bits");

}  // namespace

void ReportTableProblems(uint16_t bits) {
  for (int bit = 0; bit < static_cast<int>(sizeof PROBLEM_CODES / sizeof PROBLEM_CODES[0]); ++bit) {
    // Bits 0x12, for example, show ERR_BAD_TABLE and then ERR_TABLE_IO.
    if (bits & (1u << bit)) ShowError(PROBLEM_CODES[bit]);
  }
}

void ReportTableWriteFailure() {
  if (gs_WorkDrive != nullptr && (gs_WorkDrive->flags & DRIVE_WRITE_PROTECTED)) {
    ErrorBox(Text(PART_SAVE_READ_ONLY));
  } else {
    ShowError(ERR_TABLE_IO);
  }
}

// Here 1 means stop, the reverse of CheckTableSavable, where 1 means go on.
int CheckNoPendingEdit() {
  if (gs_PartList.modified == MODIFIED_NONE) return 0;
  InfoBox(Text(PART_SAVE_OR_DISCARD_FIRST));
  return 1;
}

int CheckTableSavable(const PartList* list) {
  if (list->savable) return 1;
  InfoBox(Text(PART_SAVE_REFUSED));
  return 0;
}

int CheckTableSavable() {
  return CheckTableSavable(&gs_PartList);
}
