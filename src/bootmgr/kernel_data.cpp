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

constexpr KernelData MakeKernelData() {
  KernelData d{};
  for (int i = 0; i < 9; ++i) d.menuBlock.signature[i] = MENU_SIGNATURE[i];
  d.menuBlock.menu.timer = -1;
  d.countdown = -1;

  for (int id = 0; id < KERNEL_TEXT_COUNT; ++id) {
    CopyText(d.texts + KERNEL_TEXT_PLACES.at[id], KERNEL_TEXTS_ZH[id]);
  }

  for (int i = 0; i < TYPE_NAME_COUNT; ++i) d.typeNames[i] = KernelTextOffset(KERNEL_UNKNOWN_TYPE);
  for (uint8_t id : HIDDEN_TYPE_IDS) d.typeNames[id] = KernelTextOffset(KERNEL_HIDDEN);
  d.typeNames[STATUS_FLOPPY] = KernelTextOffset(KERNEL_FLOPPY);
  d.typeNames[STATUS_NO_BACKUP_ID] = KernelTextOffset(KERNEL_NO_BACKUP_ID);
  d.typeNames[STATUS_NOT_BOOTABLE] = KernelTextOffset(KERNEL_NOT_BOOTABLE);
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
