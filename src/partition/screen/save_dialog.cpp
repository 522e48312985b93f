// The interactive save of the partition list: its questions, the UNDO offer, the write and
// what it tells the user afterwards; and the offer to save before the tool is left.
#include "disk/table_notice.h"
#include "partition/partition_save.h"
#include "partition/screen/gpt_view.h"
#include "partition/screen/partition_notices.h"
#include "partition/screen/tool_screen.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

constexpr uint16_t FIRST_HARD_DISK = 0x80;

int Cancel() {
  NotifyCancelled();
  return 1;
}

// 0 when the first hard disk has primary partitions and none of them is active.
bool HasActivePartition(const PartList* list) {
  if (gs_WorkDrive->driveNumber != FIRST_HARD_DISK || list->primaryCount == 0) return true;
  for (int i = 0; i < list->primaryLevelCount; ++i) {
    if (list->entries[i].boot == ACTIVE) return true;
  }
  return false;
}

bool AskDestructive() {
  ClearWorkArea();
  static const struct {
    int row;
    const char* text;
  } LINES[] = {
      {7, Text(PART_DESTRUCTIVE_TITLE)},      {9, Text(PART_DESTRUCTIVE_TEXT)},
      {11, Text(PART_NON_DESTRUCTIVE_TITLE)}, {13, Text(PART_NON_DESTRUCTIVE_TEXT)},
      {16, Text(PART_DESTRUCTIVE_ADVICE)},    {18, Text(PART_DESTRUCTIVE_SCOPE)},
  };
  for (const auto& line : LINES) c_printf_at(12, line.row, "%s", line.text);
  return AskYesNoOnLine(Text(PART_ASK_DESTRUCTIVE)) != 0;
}

bool AskFixBoot() {
  ClearWorkArea();
  c_printf_at(15, 11, "%s", Text(PART_FIX_BOOT_FOUND));
  c_printf_at(15, 13, "%s", Text(PART_FIX_BOOT_RESIZED));
  c_printf_at(15, 15, "%s", Text(PART_FIX_BOOT_RESCUE));
  return AskYesNoOnLine(Text(PART_ASK_FIX_BOOT)) != 0;
}

}  // namespace

int SavePartitionTables(PartList* list) {
  if (RefuseGptEdit(list) || !CheckTableSavable(list)) return 1;
  bool forced = false;
  if (list->modified == MODIFIED_NONE) {
    if (!AskYesNo(BOX_DIALOGUE, Text(PART_SAVE_UNCHANGED))) return Cancel();
    forced = true;
    for (int i = 0; i < list->count; ++i) {
      PartInfo& r = list->entries[i];
      if (IsUsed(&r) && (IsFat16Type(r.realSystemId) || IsFat32Type(r.realSystemId))) {
        r.fixBoot = 1;
      }
    }
    list->modified = MODIFIED_LAYOUT;
  }
  bool active = HasActivePartition(list);
  if (!active && !AskYesNo(BOX_DIALOGUE, Text(PART_SAVE_NO_ACTIVE))) return Cancel();
  // A DOS table written over a GPT disk's protective entry leaves its GPT unusable; a GPT that
  // was read is erased with it.
  if (list->protectiveGpt && !AskYesNo(BOX_WARNING, list->gpt.found ? Text(PART_SAVE_ERASES_GPT)
                                                                    : Text(PART_SAVE_BREAKS_GPT))) {
    return Cancel();
  }

  int destructive = 1, fixBoot = 0;
  ClearWorkArea();
  SetColor(0x9F);
  c_printf_at(30, 11, Text(PART_SAVE_ATTENTION));
  SetColor(0x4F);
  c_printf_at(20, 14, Text(PART_SAVE_TARGET), gs_WorkDrive->driveNumber - 0x7F);
  SetColor(0x1F);
  if (!AskYesNoOnLine(Text(PART_ASK_RIGHT_DISK))) return Cancel();

  if (list->modified > 0) {
    bool blank = list->count == 1 && list->entries[0].number == FREE_PRIMARY;
    if (!forced && !blank && !AskDestructive()) destructive = 0;
    for (int i = 0; i < list->count; ++i) {
      const PartInfo& r = list->entries[i];
      if (!IsUsed(&r) || !r.fixBoot || (destructive && r.isNew)) continue;
      if (AskFixBoot()) fixBoot = 1;
      break;
    }
  }
  ClearWorkArea();
  ShowMessageLine(nullptr);

  if (gs_UndoOffer != nullptr && gs_UndoOffer->offer(WriteTables, list, destructive, fixBoot)) {
    return Cancel();
  }
  ShowMessageLine(Text(PART_SAVING));
  int written = WriteTables(list, destructive, fixBoot);
  ShowMessageLine(nullptr);
  if (written != 0) return -1;
  if (!active) {
    ShowError(ERR_NO_ACTIVE);
  } else if (gs_TableTaken) {
    // A block device whose partitions the system now has as saved: no restart to remind of.
    InfoBox(Text(PART_SAVED_AND_READ));
  } else {
    InfoBox(Text(PART_SAVED));
  }
  return 0;
}

int OfferSave(PartList* list) {
  if (!CheckTableSavable(list)) return 1;
  Beep();
  if (!AskYesNo(BOX_ATTENTION, Text(PART_ASK_SAVE))) return 1;
  int result = SavePartitionTables(list);
  ClearWorkArea();
  if (result < 0) ReportTableWriteFailure();
  return result;
}
