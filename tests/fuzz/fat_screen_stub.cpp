// The fuzz build of the FAT readers has no screen: the directory display formats its rows and
// draws them nowhere.
#include <cstdint>

#include "screen/text_screen.h"
#include "ui/console_output.h"

uint8_t SetColor(uint8_t attr) {
  return attr;
}
void MoveTo(int, int) {}
void PutStringTimes(const char*, int) {}
int c_printf_at(int, int, const char*, ...) {
  return 0;
}
