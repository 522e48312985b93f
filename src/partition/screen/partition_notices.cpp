#include "partition/screen/partition_notices.h"

#include "partition/partition_list.h"
#include "ui/error_box.h"
#include "ui/message_box.h"

namespace {

// The code shown for each problem bit, bit 0 first.
constexpr ErrorCode PROBLEM_CODES[] = {ERR_TABLE_CUT,    ERR_BAD_TABLE, ERR_TOO_MANY,
                                       ERR_DISK_SERVICE, ERR_TABLE_IO,  ERR_OVERLAP};
static_assert(TABLE_CUT == 1 << 0 && TABLE_INVALID == 1 << 1 && TABLE_TOO_MANY == 1 << 2 &&
                  TABLE_DISK_FAILED == 1 << 3 && TABLE_IO_FAILED == 1 << 4 &&
                  TABLE_OVERLAP == 1 << 5,
              "the problem codes follow the reader's bits");

}  // namespace

void ReportTableProblems(uint16_t bits) {
  for (int bit = 0; bit < static_cast<int>(sizeof PROBLEM_CODES / sizeof PROBLEM_CODES[0]); ++bit) {
    if (bits & (1u << bit)) ShowError(PROBLEM_CODES[bit]);
  }
}

int CheckNoPendingEdit() {
  if (gs_PartList.modified == MODIFIED_NONE) return 0;
  InfoBox("您必須儲存或放棄目前狀態後才可進行！");
  return 1;
}

int CheckTableSavable(const PartList* list) {
  if (list->savable) return 1;
  InfoBox("分區狀態錯誤拒絕儲存！");
  return 0;
}

int CheckTableSavable() {
  return CheckTableSavable(&gs_PartList);
}
