#include "bootmgr/type_names.h"

int HasTypeName(int type) {
  for (const TypeNameSource& source : TYPE_NAME_SOURCES) {
    if (source.id == type) return 1;
  }
  for (uint8_t hidden : HIDDEN_TYPE_IDS) {
    if (hidden == type) return 1;
  }
  return 0;
}
