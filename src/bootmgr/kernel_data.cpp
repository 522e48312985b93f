// The kernel's data block and its initialiser, the same in the console and in the kernel: the
// console's instance is what the installer writes; in the kernel the block lies where the loader
// puts it (the boot image's linker script keeps its section out of the load image), so there the
// initial values below only serve the test kernels that carry the block inside their data.
#include "bootmgr/kernel_data.h"

#include "bios/keyboard.h"
#include "bootmgr/type_names.h"

namespace {

constexpr GlyphRecord KERNEL_GLYPH_RECORDS[KERNEL_GLYPH_COUNT] = {
#include "screen/kernel_glyphs.inc"
};

// Copies a text with its zero into dest and returns the bytes copied.
constexpr int CopyText(char* dest, const char* text) {
  int n = 0;
  do {
    dest[n] = text[n];
  } while (text[n++] != 0);
  return n;
}

// The offset inside the block of one of its texts.
#define TEXT_OFFSET(field) static_cast<uint16_t>(__builtin_offsetof(KernelData, texts.field))

constexpr KernelData MakeKernelData() {
  KernelData d{};
  for (int i = 0; i < 9; ++i) d.menuBlock.signature[i] = MENU_SIGNATURE[i];
  d.menuBlock.menu.timer = -1;
  d.countdown = -1;

  KernelTexts& t = d.texts;
  CopyText(t.headingEntry, TEXT_HEADING_ENTRY);
  CopyText(t.headingSystem, TEXT_HEADING_SYSTEM);
  CopyText(t.keyHelp, TEXT_KEY_HELP);
  CopyText(t.bootFailure, TEXT_BOOT_FAILURE);
  CopyText(t.passwordPrompt, TEXT_PASSWORD_PROMPT);
  CopyText(t.wrongPassword, TEXT_WRONG_PASSWORD);
  CopyText(t.title, TEXT_TITLE);
  CopyText(t.unknownType, TEXT_UNKNOWN_TYPE);
  CopyText(t.floppy, TEXT_FLOPPY);
  CopyText(t.noBackupId, TEXT_NO_BACKUP_ID);
  CopyText(t.notBootable, TEXT_NOT_BOOTABLE);
  CopyText(t.hidden, TEXT_HIDDEN);

  uint16_t unknown = TEXT_OFFSET(unknownType);
  for (int i = 0; i < TYPE_NAME_COUNT; ++i) d.typeNames[i] = unknown;
  for (uint8_t id : HIDDEN_TYPE_IDS) d.typeNames[id] = TEXT_OFFSET(hidden);
  d.typeNames[STATUS_FLOPPY] = TEXT_OFFSET(floppy);
  d.typeNames[STATUS_NO_BACKUP_ID] = TEXT_OFFSET(noBackupId);
  d.typeNames[STATUS_NOT_BOOTABLE] = TEXT_OFFSET(notBootable);
  int at = 0;
  for (const TypeNameSource& source : TYPE_NAME_SOURCES) {
    d.typeNames[source.id] =
        static_cast<uint16_t>(__builtin_offsetof(KernelData, typeNameText) + at);
    at += CopyText(d.typeNameText + at, source.name);
  }

  const char countdown[] = "[ \xCD\xCD ]";
  for (int i = 0; i < 7; ++i) d.marks.countdown[i] = countdown[i];
  const char up[] = "[\x18]";
  const char down[] = "[\x19]";
  for (int i = 0; i < 4; ++i) {
    d.marks.up[i] = up[i];
    d.marks.down[i] = down[i];
  }

  for (int i = 0; i < KERNEL_GLYPH_COUNT; ++i) d.glyphs[i] = KERNEL_GLYPH_RECORDS[i];
  d.glyphCount = KERNEL_GLYPH_COUNT;
  return d;
}

#undef TEXT_OFFSET

// The block behind one leading byte: its address then has the parity of KERNEL_DATA_OFFSET in
// both builds, so the 16-bit fields that bios/ and screen/ use by name are aligned.
struct alignas(4) KernelDataHome {
  uint8_t lead;
  KernelData block;
};
static_assert(__builtin_offsetof(KernelDataHome, block) == 1);

// The variable's own alignment keeps the compiler from raising it (as it does for large objects),
// which would move the block within its section.
__attribute__((section(".kernel_data"))) alignas(4) constinit KernelDataHome gs_KernelDataHome = {
    0, MakeKernelData()};

}  // namespace

KernelData& gs_KernelData = gs_KernelDataHome.block;
BootMenuBlock& gs_MenuBlock = gs_KernelDataHome.block.menuBlock;
KernelInt16& gs_Countdown = gs_KernelDataHome.block.countdown;
KernelInt16& gs_TickCount = gs_KernelDataHome.block.tickCount;
KernelWord& gs_AtBoot = gs_KernelDataHome.block.atBoot;
KernelWord& gs_QuietMode = gs_KernelDataHome.block.quietMode;
GlyphRecord (&KernelGlyphs)[KERNEL_GLYPH_COUNT] = gs_KernelDataHome.block.glyphs;
KernelWord& KernelGlyphCount = gs_KernelDataHome.block.glyphCount;

const char* TypeName(int index) {
  if (index < 0 || index >= TYPE_NAME_COUNT) index = STATUS_UNKNOWN;
  return reinterpret_cast<const char*>(&gs_KernelData) + gs_KernelData.typeNames[index];
}
