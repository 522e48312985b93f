/*
 * Builds a test name in one pass, holding back each underscore until another letter or digit
 * follows: "sector 0, first" becomes sector_0_first.
 */
#include "support/case_name.h"

#include <cctype>

std::string CaseName(const char* words) {
  std::string name;
  bool gap = false;
  for (const char* p = words; *p != '\0'; ++p) {
    if (!std::isalnum(static_cast<unsigned char>(*p))) {
      gap = !name.empty();
      continue;
    }
    if (gap) name += '_';
    gap = false;
    name += *p;
  }
  return name;
}
