#include "ui/size_format.h"

#include <cstring>

#include "ui/console_output.h"

const char UNIT_NAMES[UNIT_EB + 1][3] = {"KB", "MB", "GB", "TB", "PB", "EB"};

namespace {

// A blank, then the letters of the units: the letter before a unit's own names the next smaller.
constexpr char UNIT_LETTERS[] = " KMGTPE";

}  // namespace

double ScaleSize(double value, int start, const char** unit) {
  int index = start < UNIT_KB ? UNIT_KB : start > UNIT_EB ? UNIT_EB : start;
  while (index < UNIT_EB && value > 1024.0) {
    value /= 1024.0;
    ++index;
  }
  if (unit != nullptr) *unit = UNIT_NAMES[index];
  return value;
}

void PrintSize(const char* label, double sectors, bool explain) {
  if (label != nullptr) c_printf(label);
  const char* unit;
  double value = ScaleSize(sectors / 2.0, UNIT_KB, &unit);
  c_printf("%.2f %s", value, unit);
  if (explain) {
    const char* letter = std::strchr(UNIT_LETTERS + 1, unit[0]);
    c_printf(" (1%cB = 1024%cBytes)", letter[0], letter[-1]);
  }
}
