#include "frame/help_about.h"

#include "screen/text_screen.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/panels.h"

const char* const VERSION_TEXT = "2000-3v";

void ShowHelp() {
  SetColor(0x1E);
  c_printf("◎ %s ！", "本程式直接讀寫硬盤，使用前請先備份重要資料");
  SetColor(0x07);
  c_printf("\nKorvana 是一套兼具激活管理及硬盤分區處理的免費軟體 ！");
  c_printf("\n語法：  Korvana  [/參數]\n\n");
  c_printf("    /q                  靜音模式\n");
  c_printf("    /mbr                重製 MBR，相當於 DOS 的 FDISK /mbr\n");
  c_printf("    /undo [filename]    回存 Korvana 的備份檔或 UNDO 檔\n");
  c_printf("    /?                  本求助畫面");
  c_printf("\n\n請閱讀 USERGUID.TXT 檔， 版本編號：%s   程式設計：Zarnel\n", VERSION_TEXT);
}

void ShowAbout() {
  static const int DIVIDERS[] = {11, 14, 0};
  DrawFrame(11, 9, 69, 17, DIVIDERS);
  PrintCentered(10, "Korvana = Boot Manager + FDisk   版本編號：2000-3v");
  c_printf_at(13, 12, "本軟體為免費軟體，歡迎自由使用、複製與散佈。");
  SetColor(0x1E);
  c_printf_at(13, 13, "分割或寫入硬盤之前，請先備份重要資料或建立 UNDO 檔。");
  SetColor(0x1F);
  c_printf_at(13, 15, "任何時候按 [F5] 可暫時回到 DOS。");
  c_printf_at(13, 16, "請 按 任 意 鍵 繼 續 ．．．");
  GetKey();
}
