// The fuzz build of the menu readers has no screen, no dialogs and no kernel data block: the
// menu lives in a block of its own, the panel draws nowhere and the file name is never asked.
#include <cstdint>
#include <cstdlib>

#include "bootmgr/boot_menu.h"
#include "screen/text_screen.h"
#include "ui/console_output.h"
#include "ui/input_dialogs.h"

namespace {
BootMenuBlock s_Block;
}  // namespace

BootMenuBlock& gs_MenuBlock = s_Block;

uint8_t SetColor(uint8_t attr) {
  return attr;
}
void MoveTo(int, int) {}
void ClearArea(int, int, int, int) {}
int c_printf(const char*, ...) {
  return 0;
}
int c_printf_at(int, int, const char*, ...) {
  return 0;
}
int InputFileName(char*, int) {
  std::abort();
}
int ConfirmOverwrite(const char*) {
  std::abort();
}
int AskFileName(char*, int, bool) {
  std::abort();
}
