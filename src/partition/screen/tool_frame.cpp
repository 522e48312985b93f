// The tool's screen: its frame with the title and the information line, and its work area.
#include "partition/screen/tool_frame.h"

#include "disk/drives.h"
#include "partition/partition_list.h"
#include "partition/screen/tool_state.h"
#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_output.h"
#include "ui/expert_mode.h"

namespace {

const int FRAME_DIVIDERS[] = {3, 22, 0};

// Drive 0x80 becomes disk 1 and 0x81 disk 2; 0 stands for no drive.
int DiskNumber(const DriveInfo* drive) {
  return drive != nullptr ? drive->driveNumber - 0x7F : 0;
}

}  // namespace

void ClearCells(int left, int top, int right, int bottom) {
  // Every edge drops by one for ClearArea: (2, 4, 79, 21) becomes (1, 3, 78, 20).
  ClearArea(left - 1, top - 1, right - 1, bottom - 1);
}

void ClearWorkArea() {
  // The colour stays set afterwards, and callers such as AskFixBoot print without choosing one.
  SetColor(0x1F);
  ClearCells(2, 4, 79, 21);
}

void DrawToolScreen(int withGeometry) {
  SetColor(0x1F);
  ClearCells(2, 2, 79, 2);
  ClearCells(2, 4, 79, 21);
  // Row 23 is cleared only as far as column 12, the label's part of the message line.
  ClearCells(2, 23, 12, 23);
  DrawFrame(1, 1, 80, 24, FRAME_DIVIDERS);
  c_printf_at(3, 2, Text(PART_DISK_COUNT), gs_HardDiskCount);
  const DriveInfo* d = gs_WorkDrive;
  if (!withGeometry || d == nullptr) {
    c_printf("%50c", ' ');
  } else {
    c_printf(Text(PART_GEOMETRY), static_cast<unsigned long>(d->lastCylinder + 1),
             static_cast<unsigned long>(d->lastHead + 1),
             static_cast<unsigned long>(d->sectorsPerTrack));
    c_printf_at(64, 2, Text(PART_WORK_DISK));
    // The disk number changes colour while the list holds unsaved changes, as of this drawing.
    SetColor(gs_PartList.modified == MODIFIED_NONE ? 0x2F : 0x5F);
    c_printf("%2d ", DiskNumber(d));
    SetColor(0x1F);
  }
  if (gs_ExpertMode) {
    SetColor(0xCF);
    c_printf_at(56, 2, Text(PART_EXPERT));
    SetColor(0x1F);
  }
  SetColor(0x4F);
  // The title lies on the frame's top row, so it must follow DrawFrame.
  c_printf_at(25, 1, Text(PART_TITLE));
  SetColor(0x1F);
  c_printf_at(4, 23, Text(PART_MESSAGE_LABEL));
}
