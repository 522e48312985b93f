#include "partition/screen/gpt_view.h"

#include "partition/screen/tool_frame.h"
#include "screen/text_screen.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/panels.h"
#include "ui/size_format.h"

namespace {

constexpr int LEFT = 3;
constexpr int FIRST_ROW = 7;
constexpr int ROWS = 13;

void DrawPartition(int row, const GptPartition& p) {
  char guid[GPT_GUID_TEXT];
  uint64_t sectors = p.lastLba >= p.firstLba ? p.lastLba - p.firstLba + 1 : 0;
  const char* unit;
  double size = ScaleSize(static_cast<double>(sectors) / 2, UNIT_KB, &unit);
  c_printf_at(LEFT, row, "%3u %-14.14s %-36s %10llu %7.2f%.2s", static_cast<unsigned>(p.number),
              p.name, GptTypeName(p.typeGuid, guid), static_cast<unsigned long long>(p.firstLba),
              size, unit);
}

}  // namespace

void ShowGptDisk(const PartList* list) {
  const GptDisk& gpt = list->gpt;
  DrawToolScreen(1);
  SetColor(0x1E);
  c_printf_at(LEFT, 4, "此 硬 盤 是 GPT 硬 盤， 共 %3u 個 分 區 %s",
              static_cast<unsigned>(gpt.used),
              gpt.fromBackup ? "（ 主 要 表 頭 損 壞， 取 自 備 份 ）" : "");
  SetColor(0x1F);
  c_printf_at(LEFT - 1, 5, "%-5s%-15s%-37s%10s %9s", "分區", "名稱", "種類", "啟始扇區", "容量");
  MoveTo(LEFT, 6);
  PutStringTimes("-", 76);
  // More partitions than rows: the last row says how many are left out.
  int shown = gpt.used > ROWS ? ROWS - 1 : static_cast<int>(gpt.count);
  for (int i = 0; i < shown; ++i) DrawPartition(FIRST_ROW + i, gpt.partitions[i]);
  if (shown < static_cast<int>(gpt.used)) {
    c_printf_at(LEFT, FIRST_ROW + shown, "．．． 另 有 %u 個 分 區 未 列 出",
                static_cast<unsigned>(gpt.used - shown));
  }
  SetColor(0x1E);
  PrintCentered(20, "本 程 式 只 編 輯 MBR 分 區 表， 不 能 修 改 GPT 的 分 區！");
  PrintCentered(21, "要 改 用 MBR 分 區 表， 請 先 在 功 能 選 單 執 行「重 置 分 區 資 料」");
  SetColor(0x1F);
  ShowMessageLine("按 任 意 鍵 繼 續．．．．．");
  GetKey();
  ShowMessageLine(nullptr);
}

int RefuseGptEdit(const PartList* list) {
  if (!GptLocksTable(&list->gpt)) return 0;
  ShowGptDisk(list);
  return 1;
}
