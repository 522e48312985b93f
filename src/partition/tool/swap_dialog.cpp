// Exchanging the numbers of two primary or two logical partitions.
#include "partition/partition_edit.h"
#include "partition/screen/tool_screen.h"
#include "partition/tool/tool_dialogs.h"
#include "text/texts.h"
#include "ui/error_box.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

// SwapDialog sets both before it shows the list, because the row filter SameLevel has no parameter
// for them.
int16_t gs_SwapLevelLow, gs_SwapLevelHigh;  // the numbers a partner may carry

// Lets the row being swapped through as well, so the user can pick it as its own partner.
int SameLevel(const PartList* list, int index) {
  const PartInfo& r = list->entries[index];
  return IsUsed(&r) && r.number >= gs_SwapLevelLow && r.number <= gs_SwapLevelHigh;
}

// 1 to go on with r.
int DangerCheck(const PartList* list, const PartInfo& r) {
  // Only a partition 5 at the start of the extended partition's first cylinder, on head 0 or 1,
  // can lead to the question. The signature is tested last, for records that pass the rest.
  if (r.number != 5 || r.startCylinder != list->extStartCylinder || r.startHead > 1 ||
      !HasBootSignature(&r, list->drive)) {
    return 1;
  }
  return AskYesNo(BOX_DIALOGUE, Text(PART_SWAP_RISK));
}

}  // namespace

void SwapDialog(PartList* list, int index) {
  if (index < 0 || index >= list->count) return;
  if (!DangerCheck(list, list->entries[index])) return;
  int16_t number = list->entries[index].number;
  ClearWorkArea();
  ShowMessageLine(Text(PART_SWAP_WITH), number);
  // Number 3 allows partners 1 to 4, number 7 allows 5 to MAX_PARTS.
  gs_SwapLevelLow = number < 5 ? 1 : 5;
  gs_SwapLevelHigh = number < 5 ? 4 : MAX_PARTS;
  int row = ShowPartitionList(list, index + 1, LIST_KEEP_FRAME, SameLevel);
  ShowMessageLine(nullptr);
  if (row < 1) {
    NotifyCancelled();
    return;
  }
  int partner = row - 1;
  if (!DangerCheck(list, list->entries[partner])) return;
  if (partner != index) {
    // Tested before anything is exchanged, so a refusal leaves the list as it was.
    if (CheckSwap(list, index, partner) != 0) {
      InfoBox(Text(PART_SWAP_NO_ROOM));
      return;
    }
    SwapNumbers(list, index, partner);
  } else if (list->modified <= 0) {
    // Choosing the same row swaps nothing but still marks the list as changed; a mark already
    // above zero is kept.
    list->modified = MODIFIED_TYPES;
  }
}
