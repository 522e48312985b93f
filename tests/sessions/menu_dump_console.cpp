// The console as the sessions of the boot menu editor run it: the real program, and when it ends,
// the boot menu in memory (signature, header and entries) written byte for byte to the file that
// KORVANA_MENU_DUMP names, and as a menu file to the one that KORVANA_MENU_FILE names.
#include <cstdio>
#include <cstdlib>

#include "bootmgr/boot_menu.h"
#include "bootmgr/menu_files.h"
#include "frame/entry.h"
#include "host/console_host.h"

namespace {

void DumpMenu() {
  if (const char* menuFile = std::getenv("KORVANA_MENU_FILE")) WriteMenuFile(menuFile);
  const char* path = std::getenv("KORVANA_MENU_DUMP");
  if (path == nullptr) return;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return;
  std::fwrite(&gs_MenuBlock, sizeof gs_MenuBlock, 1, file);
  std::fclose(file);
}

int ProgramWithDump(int argc, char** argv) {
  std::atexit(DumpMenu);
  return ProgramMain(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  return RunConsoleHost(argc, argv, ProgramWithDump);
}
