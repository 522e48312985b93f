// The interactive save of the partition list: its questions, the UNDO offer, the write and
// what it tells the user afterwards; and the offer to save before the tool is left.
#include "disk/table_notice.h"
#include "partition/partition_save.h"
#include "partition/screen/gpt_view.h"
#include "partition/screen/partition_notices.h"
#include "partition/screen/tool_screen.h"
#include "screen/text_screen.h"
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
      {7, "若選用破壞性的儲存："},
      {9, "    此選項相當於 DOS 的 FDISK， 所以會破壞該分區的引導扇區！"},
      {11, "若選用非破壞性儲存："},
      {13, "    與使用 Linux 的 FDISK 一樣只會儲存分區表資料(救援用)！"},
      {16, "如果您創建的分區將要重新格式化，請務必選擇 'Y'"},
      {18, "這個選項只與新創建或刪除並重建的分區相關"},
  };
  for (const auto& line : LINES) c_printf_at(12, line.row, "%s", line.text);
  return AskYesNoOnLine("要 選 用 破 壞 性 儲 存 嗎 (y/n)？ ") != 0;
}

bool AskFixBoot() {
  ClearWorkArea();
  c_printf_at(15, 11, "%s", "發 現 有 分 區 被 調 整 或 重 建");
  c_printf_at(15, 13, "%s", "若 只 是 調 整 過 DOS 分 區 的 大 小， 請 選 擇 'Y'");
  c_printf_at(15, 15, "%s", "如 果 您 正 在 進 行 分 區 表 的 救 援， 請 選 擇 'N'");
  return AskYesNoOnLine("是 否 修 正 DOS 分 區 的 引 導 扇 區 內 容 (y/n)？ ") != 0;
}

}  // namespace

int SavePartitionTables(PartList* list) {
  if (RefuseGptEdit(list) || !CheckTableSavable(list)) return 1;
  bool forced = false;
  if (list->modified == MODIFIED_NONE) {
    if (!AskYesNo(BOX_DIALOGUE, "分區表並沒有變動，仍要進行儲存嗎？")) return Cancel();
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
  if (!active && !AskYesNo(BOX_DIALOGUE, "尚未設定激活分區，仍確定要儲存嗎？")) return Cancel();
  // A DOS table written over a GPT disk's protective entry leaves its GPT unusable; a GPT that
  // was read is erased with it.
  if (list->protectiveGpt &&
      !AskYesNo(BOX_WARNING,
                list->gpt.found
                    ? "此 硬 盤 使 用 GPT 分 區 表，\n儲 存 會 清 除 整 個 GPT， 確 定 ？"
                    : "此 硬 盤 使 用 GPT 分 區 表，\n儲 存 會 破 壞 它， 確 定 ？")) {
    return Cancel();
  }

  int destructive = 1, fixBoot = 0;
  ClearWorkArea();
  SetColor(0x9F);
  c_printf_at(30, 11, "！！！ 請 注 意 ！！！");
  SetColor(0x4F);
  c_printf_at(20, 14, "所 要 寫 入 的 目 的 磁 盤 是 第  %d  部 硬 盤",
              gs_WorkDrive->driveNumber - 0x7F);
  SetColor(0x1F);
  if (!AskYesNoOnLine("確 定 所 要 儲 存 的 硬 盤 正 確 嗎 (y/n)？ ")) return Cancel();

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
  ShowMessageLine("儲 存 進 行 中， 請 稍 候．．．");
  int written = WriteTables(list, destructive, fixBoot);
  ShowMessageLine(nullptr);
  if (written != 0) return -1;
  if (!active) {
    ShowError(ERR_NO_ACTIVE);
  } else if (gs_TableTaken) {
    // A block device whose partitions the system now has as saved: no restart to remind of.
    InfoBox("分區表現在已儲存完畢！\n系 統 已 讀 取 新 的 分 區 表");
  } else {
    InfoBox("分區表現在已儲存完畢！");
  }
  return 0;
}

int OfferSave(PartList* list) {
  if (!CheckTableSavable(list)) return 1;
  Beep();
  if (!AskYesNo(BOX_ATTENTION, "是 否 儲 存 修 改 結 果 到 硬 盤 ？")) return 1;
  int result = SavePartitionTables(list);
  ClearWorkArea();
  if (result < 0) ShowError(ERR_TABLE_IO);
  return result;
}
