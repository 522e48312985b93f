// The console's side of the type names: whether an ID has a name, and the name in the console's
// language.
#include "bootmgr/type_names.h"

#include "text/texts.h"

const char* TypeName(int index) {
  return TypeNameIn(index, gs_Language);
}

int HasTypeName(int type) {
  for (const TypeNameSource& source : TYPE_NAME_SOURCES) {
    if (source.id == type) return 1;
  }
  for (uint8_t hidden : HIDDEN_TYPE_IDS) {
    if (hidden == type) return 1;
  }
  return 0;
}
