/*
 * Shows the partitions of a GPT disk as a read-only table and waits for a key. The data comes from
 * the GPT held in the list, so the tables must have been read first. An edit calls RefuseGptEdit
 * before it changes anything: while the GPT locks the table, that runs the same view and returns
 * 1.
 */
#include "partition/screen/gpt_view.h"

#include "partition/screen/tool_frame.h"
#include "screen/text_screen.h"
#include "text/texts.h"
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
  // Both ends are inclusive: 2048 to 4095 is 2048 sectors. A reversed extent shows size 0 instead
  // of wrapping to a huge unsigned number.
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
  c_printf_at(LEFT, 4, Text(PART_GPT_DISK), static_cast<unsigned>(gpt.used),
              gpt.fromBackup ? Text(PART_GPT_FROM_BACKUP) : "");
  SetColor(0x1F);
  c_printf_at(LEFT - 1, 5, "%-5s%-15s%-37s%10s %9s", Text(PART_GPT_NUMBER), Text(PART_GPT_NAME),
              Text(PART_GPT_TYPE), Text(PART_GPT_START), Text(PART_GPT_SIZE));
  MoveTo(LEFT, 6);
  PutStringTimes("-", 76);
  // More partitions than rows: the last row says how many are left out.
  int shown = gpt.used > ROWS ? ROWS - 1 : static_cast<int>(gpt.count);
  for (int i = 0; i < shown; ++i) DrawPartition(FIRST_ROW + i, gpt.partitions[i]);
  if (shown < static_cast<int>(gpt.used)) {
    c_printf_at(LEFT, FIRST_ROW + shown, Text(PART_GPT_MORE),
                static_cast<unsigned>(gpt.used - shown));
  }
  SetColor(0x1E);
  PrintCentered(20, Text(PART_GPT_MBR_ONLY));
  PrintCentered(21, Text(PART_GPT_RESET_FIRST));
  SetColor(0x1F);
  ShowMessageLine(Text(PART_PRESS_ANY_KEY));
  GetKey();
  ShowMessageLine(nullptr);
}

int RefuseGptEdit(const PartList* list) {
  if (!GptLocksTable(&list->gpt)) return 0;
  ShowGptDisk(list);
  return 1;
}
