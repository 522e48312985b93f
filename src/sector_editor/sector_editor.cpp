// The editor's main loop: read the current sector, show it, and hand the key to the navigation
// table or to the command table below.
#include "sector_editor/sector_editor.h"

#include <cstring>

#include "bios/keyboard.h"
#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "partition/screen/tool_screen.h"
#include "sector_editor/sector_commands.h"
#include "sector_editor/sector_views.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/panels.h"

namespace {

struct Editor {
  SectorView view;
  SectorSpan span;
  uint8_t buffer[SECTOR_SIZE];
  // The buffer holds the current sector. After a failed read it still holds the sector shown
  // before, and an edit saved from it would carry that sector's bytes onto this one.
  bool loaded;
};

void SwitchDisplay(Editor& e, int mode) {
  if (e.view.mode == mode) return;
  DrawToolScreen(1);
  e.view.mode = mode;
  e.view.half = 0;
}

void Hex(Editor& e) {
  SwitchDisplay(e, DISPLAY_HEX);
}
void Boot(Editor& e) {
  SwitchDisplay(e, DISPLAY_BOOT);
}
void Directory(Editor& e) {
  SwitchDisplay(e, DISPLAY_DIRECTORY);
}

// Refused until the current sector has been read; the loop reports the failed read again.
void Edit(Editor& e) {
  if (!e.loaded) return;
  if (e.view.mode != DISPLAY_HEX) {
    SwitchDisplay(e, DISPLAY_HEX);
    ShowSector(e.view.lba, e.buffer, e.view.half, e.view.mode);
  }
  ShowMessageLine("%s", Text(SECTOR_EDIT_ENDS));
  e.view.half = EditSectorBytes(e.view.lba, e.buffer, e.view.half);
}

void Fill(Editor& e) {
  FillCommand(e.view.lba, e.span);
}
void Save(Editor& e) {
  SaveCommand(e.view.lba, e.span);
}
void Restore(Editor& e) {
  RestoreCommand(e.view.lba, e.span);
}

// Asks for an address until it lies on the drive; Esc keeps the current sector.
void Jump(Editor& e) {
  uint32_t cylinder, head, sector, linear = e.view.lba;
  LbaToChs(e.view.lba, &cylinder, &head, &sector, gs_WorkDrive);
  while (InputCHS(&cylinder, &head, &sector, &linear) != KEY_ESC) {
    if (IsOnDrive(cylinder, head, sector, linear, gs_WorkDrive)) {
      GoToSector(&e.view, linear, e.view.half, e.span);
      return;
    }
  }
}

struct Command {
  uint16_t key;  // letters in upper case; either case is taken
  void (*action)(Editor& e);
};

const Command COMMANDS[] = {
    {'H', Hex},  {'B', Boot}, {'D', Directory}, {'E', Edit},
    {'F', Fill}, {'S', Save}, {'R', Restore},   {KEY_F3, Jump},
};

void RunCommand(Editor& e, uint16_t key) {
  if (key >= 'a' && key <= 'z') key = static_cast<uint16_t>(key - 'a' + 'A');
  for (const Command& c : COMMANDS) {
    if (c.key == key) {
      c.action(e);
      return;
    }
  }
}

}  // namespace

void SectorEditor(uint32_t cylinder, uint32_t head, uint32_t sector, int mode) {
  Editor e{};
  e.span = SpanOf(gs_WorkDrive);
  e.view.lba = ChsToLba(cylinder, head, sector, gs_WorkDrive);
  e.view.mode = mode;
  DrawToolScreen(1);
  for (;;) {
    if (e.view.lba > e.span.last) e.view.lba = e.span.last;
    uint8_t read[SECTOR_SIZE];
    e.loaded = ReadSectors(e.view.lba, 1, read) == 0;
    if (e.loaded) {
      std::memcpy(e.buffer, read, sizeof read);
    } else {
      ShowError(ERR_DRIVE_IO);
    }
    ShowSector(e.view.lba, e.buffer, e.view.half, e.view.mode);
    uint16_t key = GetKey();
    if (key == KEY_ESC) break;
    if (!NavigateSector(key, &e.view, e.span)) RunCommand(e, key);
    FlushKeys();
  }
  ShowMessageLine(nullptr);
}

void SectorEditorAt(uint32_t lba, int mode) {
  uint32_t cylinder, head, sector;
  LbaToChs(lba, &cylinder, &head, &sector, gs_WorkDrive);
  SectorEditor(cylinder, head, sector, mode);
}
