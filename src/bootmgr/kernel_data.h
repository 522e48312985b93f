// The kernel's data block: the signature, the boot menu record, the kernel's variables and texts,
// the partition type names and the kernel's glyphs, in one packed structure with a fixed layout.
// The console holds one instance and edits the menu inside it; the installer writes its bytes to
// disk and the loader puts them back at KERNEL_DATA_OFFSET in segment 8000h, where the kernel
// finds the same fields at the same offsets. Freestanding: the kernel compiles it too.
#pragma once

#include <stdint.h>

#include "bios/kernel_block.h"
#include "bootmgr/boot_menu.h"
#include "bootmgr/type_names.h"
#include "screen/text_screen.h"

constexpr uint16_t KERNEL_DATA_SIZE = 5963;
constexpr uint16_t KERNEL_DATA_SEGMENT = 0x8000;
// The block's offset in segment 8000h at boot. It is odd, as the 16-bit fields of the block's
// tail are then even in memory; the console gives its instance the same parity.
constexpr uint16_t KERNEL_DATA_OFFSET = 0x2DC9;
constexpr uint16_t KERNEL_CODE_SEGMENT = 0x7000;

constexpr uint16_t STATUS_UNKNOWN = 256;
constexpr uint16_t STATUS_FLOPPY = 257;
constexpr uint16_t STATUS_NO_BACKUP_ID = 258;
constexpr uint16_t STATUS_NOT_BOOTABLE = 259;

// The texts of the boot screens (text/kernel_texts.h).
enum KernelTextId : uint8_t {
#define TEXT(id, zh, en) id,
#define TEXT_FIELD(id, zh, en, cells) id,
#include "text/kernel_texts.h"
#undef TEXT
#undef TEXT_FIELD
  KERNEL_TEXT_COUNT
};

// The Chinese forms of the boot screens' texts, which the block carries.
inline constexpr const char* KERNEL_TEXTS_ZH[KERNEL_TEXT_COUNT] = {
#define TEXT(id, zh, en) zh,
#define TEXT_FIELD(id, zh, en, cells) zh,
#include "text/kernel_texts.h"
#undef TEXT
#undef TEXT_FIELD
};

// Where they lie in the block's text area: one behind the other in the order of their IDs, each
// with its terminating zero. at[id] is where a text starts.
struct KernelTextPlaces {
  uint16_t at[KERNEL_TEXT_COUNT + 1];
};

constexpr KernelTextPlaces PlaceKernelTexts() {
  KernelTextPlaces places{};
  for (int id = 0; id < KERNEL_TEXT_COUNT; ++id) {
    int size = 1;
    while (KERNEL_TEXTS_ZH[id][size - 1] != 0) ++size;
    places.at[id + 1] = static_cast<uint16_t>(places.at[id] + size);
  }
  return places;
}

inline constexpr KernelTextPlaces KERNEL_TEXT_PLACES = PlaceKernelTexts();
static_assert(KERNEL_TEXT_PLACES.at[KERNEL_TEXT_COUNT] == 277,
              "the boot screens' texts fill their area");

// "[ nn ]" and the two arrow marks; the countdown's digits are CDh while no countdown is shown.
struct __attribute__((packed)) KernelMarks {
  char countdown[7];
  char up[4];
  char down[4];
};
static_assert(sizeof(KernelMarks) == 15, "countdown text and arrow marks");

struct __attribute__((packed)) KernelData {
  BootMenuBlock menuBlock;  // signature, header, entries
  uint8_t padding;
  KernelInt16 countdown;                                 // gs_Countdown
  KernelInt16 tickCount;                                 // gs_TickCount
  char texts[KERNEL_TEXT_PLACES.at[KERNEL_TEXT_COUNT]];  // see KernelTextPlaces
  char typeNameText[893];
  KernelWord typeNames[TYPE_NAME_COUNT];  // offsets of name texts inside the block
  KernelMarks marks;
  KernelWord atBoot;      // gs_AtBoot
  KernelWord quietMode;   // gs_QuietMode
  uint8_t glyphCache[4];  // zero: see gs_GlyphCache (screen/text_screen_mode.cpp)
  GlyphRecord glyphs[KERNEL_GLYPH_COUNT];
  KernelWord glyphCount;
};

static_assert(__builtin_offsetof(KernelData, menuBlock.signature) == 0);
static_assert(__builtin_offsetof(KernelData, menuBlock.menu) == 9);
static_assert(__builtin_offsetof(KernelData, menuBlock.items) == 46);
static_assert(__builtin_offsetof(KernelData, padding) == 1636);
static_assert(__builtin_offsetof(KernelData, countdown) == 1637);
static_assert(__builtin_offsetof(KernelData, tickCount) == 1639);
static_assert(__builtin_offsetof(KernelData, texts) == 1641);
static_assert(__builtin_offsetof(KernelData, typeNameText) == 1918);
static_assert(__builtin_offsetof(KernelData, typeNames) == 2811);
static_assert(__builtin_offsetof(KernelData, marks) == 3331);
static_assert(__builtin_offsetof(KernelData, atBoot) == 3346);
static_assert(__builtin_offsetof(KernelData, quietMode) == 3348);
static_assert(__builtin_offsetof(KernelData, glyphCache) == 3350);
static_assert(__builtin_offsetof(KernelData, glyphs) == 3354);
static_assert(__builtin_offsetof(KernelData, glyphCount) == 5961);
static_assert(sizeof(KernelData) == KERNEL_DATA_SIZE, "the data block is 5963 bytes");

// The offset inside the block of one of the boot screens' texts, as typeNames holds it.
constexpr uint16_t KernelTextOffset(int id) {
  return static_cast<uint16_t>(__builtin_offsetof(KernelData, texts) + KERNEL_TEXT_PLACES.at[id]);
}

// The one instance: the console's copy, and at boot the block the loader brought.
extern KernelData& gs_KernelData;
extern KernelWord& gs_AtBoot;

// A text of the boot screens in a language: the block's own for Chinese (and any language
// without texts of its own), the kernel's table for English (bootmgr/kernel_texts.cpp).
const char* KernelText(KernelTextId id, uint8_t language);
// The same in the language of the boot menu in the block, in which the kernel draws.
const char* MenuText(KernelTextId id);
