// The boot screens' texts in the language of the menu: the Chinese forms are those the data block
// carries, the English forms the kernel's own table. Freestanding: the kernel and the console's
// preview draw through these, and the console's partition screens name types through them.
#include "bootmgr/kernel_data.h"
#include "text/language.h"

namespace {

const char* const ENGLISH[KERNEL_TEXT_COUNT] = {
#define TEXT(id, zh, en) en,
#define TEXT_FIELD(id, zh, en, cells) en,
#include "text/kernel_texts.h"
#undef TEXT
#undef TEXT_FIELD
};

}  // namespace

const char* KernelText(KernelTextId id, uint8_t language) {
  if (language == LANGUAGE_EN) return ENGLISH[id];
  return reinterpret_cast<const char*>(&gs_KernelData) + KernelTextOffset(id);
}

const char* MenuText(KernelTextId id) {
  return KernelText(id, gs_MenuBlock.menu.language);
}

const char* TypeNameIn(int index, uint8_t language) {
  if (index < 0 || index >= TYPE_NAME_COUNT) index = STATUS_UNKNOWN;
  uint16_t offset = gs_KernelData.typeNames[index];
  // The names of the type IDs are English in the block already; the others are boot screen texts.
  if (language == LANGUAGE_EN) {
    for (int id = 0; id < KERNEL_TEXT_COUNT; ++id) {
      if (offset == KernelTextOffset(id)) return ENGLISH[id];
    }
  }
  return reinterpret_cast<const char*>(&gs_KernelData) + offset;
}
