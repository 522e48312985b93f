// Start-up, the command line, the loop over the console's screens, and the way out.
#include <cstdio>
#include <cstdlib>

#include "bootedit/boot_menu_panel.h"
#include "bootmgr/menu_record.h"
#include "disk/drives.h"
#include "fat/fat_views.h"
#include "frame/command_line.h"
#include "frame/entry.h"
#include "frame/environment.h"
#include "frame/error_messages.h"
#include "frame/exit.h"
#include "frame/help_about.h"
#include "frame/main_screen.h"
#include "frame/program_state.h"
#include "partition/mbr_code.h"
#include "partition/tool/partition_tool.h"
#include "screen/text_screen.h"
#include "sector_editor/sector_editor.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "undo/undo_file.h"
#include "undo/undo_menu.h"

namespace {

constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_ACTION_FAILED = 1;
constexpr uint16_t KEY_DOS_SHELL = 0x3F00;

void DosShellHotKey() {
  DosShell();
}

// -1 to go on, else the exit status to end with at once (the environment is cleaned up where
// it was set up).
int InitProgram() {
  gs_CurScreen = gs_PrevScreen = SCREEN_MAIN;
  gs_ExpertMode = 0;
  InstallUndo();
  gs_OpenSectorEditor = SectorEditorAt;
  if (InitEnvironment() != 0) {
    CleanupEnvironment();
    return EXIT_NORMAL;
  }
  if (gs_HardDiskCount == 0) {
    if (gs_FloppyCount == 0) {
      ShowError(ERR_NO_DEVICE);
      CleanupEnvironment();
      return EXIT_ACTION_FAILED;
    }
    gs_ExpertMode = 1;
    if (!AskYesNo(BOX_INFO, Text(FRAME_NO_HARD_DISK))) {
      CleanupEnvironment();
      return EXIT_NORMAL;
    }
  }
  ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
  gs_MenuModified = 0;
  gs_RedrawMain = 1;
  gs_DrawMainPage = DrawMainScreen;
  ResetPartitionTool();
  SetHotKey(KEY_DOS_SHELL, DosShellHotKey, true);
  return -1;
}

// Runs the one action the command line asks for. -1 when the console is to start, else the
// exit status; the environment has then been cleaned up.
int ParseCommandLine(int argc, char** argv) {
  CommandLine line = ScanCommandLine(argc, argv);
  if (line.quiet) gs_QuietMode = 1;
  int status = EXIT_NORMAL;
  switch (line.Action()) {
    case CommandAction::Console:
      return -1;
    case CommandAction::Help:
    case CommandAction::BadParameter:
      ShowHelp();
      if (line.error) {
        ShowError(ERR_BAD_PARAM);
        status = EXIT_ACTION_FAILED;
      } else {
        GetKey();
      }
      break;
    case CommandAction::Undo: {
      UndoDisk other;
      int result = UndoRestore(line.undoFile.c_str(), 0, &other);
      if (result == UNDO_OK) {
        InfoBox(Text(FRAME_UNDO_RESTORED));
      } else if (result == UNDO_OTHER_DISK) {
        // Without anyone to ask, a file made for another disk is never written there.
        ShowOtherDisk(other);
        status = EXIT_ACTION_FAILED;
      } else {
        // The name is cut to what one print can carry.
        if (result == UNDO_CANNOT_OPEN) c_printf("filename: %.149s\n", line.undoFile.c_str());
        ShowError(UndoErrorCode(result));
        status = EXIT_ACTION_FAILED;
      }
      break;
    }
    case CommandAction::RebuildMbr: {
      DriveInfo* disk = HardDisk(1);
      if (disk != nullptr && RebuildMbr(disk) == 0) {
        InfoBox(Text(FRAME_MBR_REBUILT));
      } else {
        ShowError(ERR_MBR_REBUILD);
        status = EXIT_ACTION_FAILED;
      }
      break;
    }
  }
  CleanupEnvironment();
  return status;
}

void RunConsole() {
  SetColor(0x1F);
  ClearScreen();
  DrawTitleLine();
  ShowAbout();
  int cursor = 1;
  while (cursor != -1) {
    if (gs_RedrawMain) {
      DrawMainScreen(true);
      gs_RedrawMain = 0;
    }
    DrawBootMenuPanel(gs_MenuBlock.items, gs_MenuBlock.menu.itemCount);
    ShowMessageLine(Text(FRAME_MOVE_BAR));
    switch (gs_CurScreen) {
      case SCREEN_EDIT:
        cursor = EditMenu(cursor);
        if (gs_CurScreen == SCREEN_MAIN) cursor = 3;
        break;
      case SCREEN_ADVANCED:
        cursor = AdvancedMenu(cursor);
        if (gs_CurScreen == SCREEN_MAIN) cursor = 4;
        break;
      case SCREEN_PARTITIONS:
        PartitionTool(&gs_PartList);
        SetScreen(gs_PrevScreen);
        gs_RedrawMain = 1;
        break;
      default:
        cursor = MainMenu(cursor);
        if (gs_CurScreen != SCREEN_MAIN) cursor = 2;
        break;
    }
  }
}

}  // namespace

void ExitProgram() {
  if (gs_TableChanged) WarningBox(Text(FRAME_REBOOT_WARNING));
  CleanupEnvironment();
  std::printf("Bye Bye!\n");
  std::fflush(stdout);
  std::exit(EXIT_NORMAL);
}

int ProgramMain(int argc, char** argv) {
  int status = InitProgram();
  if (status >= 0) return status;
  status = ParseCommandLine(argc, argv);
  if (status >= 0) return status;
  RunConsole();
  ExitProgram();
}
