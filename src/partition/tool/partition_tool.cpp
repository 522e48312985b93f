// The tool's main loop: the list of the working disk, the menus it leads to, the offer to save
// before the tool is left.
#include "partition/tool/partition_tool.h"

#include "bios/keyboard.h"
#include "partition/screen/tool_screen.h"
#include "partition/screen/tool_state.h"
#include "partition/tool/tool_dialogs.h"
#include "sector_editor/sector_editor.h"
#include "text/texts.h"
#include "ui/message_box.h"
#include "ui/panels.h"

void ResetPartitionTool() {
  gs_Tool = ToolState{};
  ResetPhysicalSectorMenu();
}

int PartitionTool(PartList* list) {
  list->fat32Enabled = 1;
  list->modified = MODIFIED_NONE;
  int switched = SwitchWorkDisk(list);
  if (switched == SWITCH_CANCELLED) return 0;
  if (switched == SWITCH_ONLY_DISK_INVALID) return -1;
  for (;;) {
    ShowMessageLine(Text(PART_TOOL_KEYS));
    DrawToolScreen(1);
    int row = ShowPartitionList(list, 0, 0, AnyRow);
    if (row > 0) {
      PartitionMenu(list, row);
      continue;
    }
    if (LastListKey() == KEY_TAB) {
      ToolsMenu(list);
      continue;
    }
    if (list->modified == MODIFIED_NONE) break;
    if (OfferSave(list) == 0) break;
    if (AskYesNo(BOX_DIALOGUE, Text(PART_ASK_LEAVE))) break;
  }
  return 0;
}
