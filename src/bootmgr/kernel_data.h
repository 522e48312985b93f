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

// The texts of the boot screens, each with its terminating zero.
inline constexpr char TEXT_HEADING_ENTRY[] = "激 活 選 單";
inline constexpr char TEXT_HEADING_SYSTEM[] = "檔 案 系 統";
inline constexpr char TEXT_KEY_HELP[] = ":移動光棒  [\x11\xD9]:確認 \xCD\xCD\xCD";
inline constexpr char TEXT_BOOT_FAILURE[] = "！ 欲激活的分區不存在或不是有效的引導扇區 ！\a";
inline constexpr char TEXT_PASSWORD_PROMPT[] = "請輸入通行密碼： ";
inline constexpr char TEXT_WRONG_PASSWORD[] = "!!!!!!   密 碼 錯 誤   !!!!!!";
inline constexpr char TEXT_TITLE[] =
    "◎ Korvana 引 導 程 序 管 理 選 單 │ 版本編號：2000-3v │ 程序設計： Zarnel";
inline constexpr char TEXT_UNKNOWN_TYPE[] = "不詳的系統ID";
inline constexpr char TEXT_FLOPPY[] = "軟盤機";
inline constexpr char TEXT_NO_BACKUP_ID[] = "備份ID遺失";
inline constexpr char TEXT_NOT_BOOTABLE[] = "[目前無法激活]";
inline constexpr char TEXT_HIDDEN[] = "[隱藏分區]";

struct __attribute__((packed)) KernelTexts {
  char headingEntry[sizeof TEXT_HEADING_ENTRY];
  char headingSystem[sizeof TEXT_HEADING_SYSTEM];
  char keyHelp[sizeof TEXT_KEY_HELP];
  char bootFailure[sizeof TEXT_BOOT_FAILURE];
  char passwordPrompt[sizeof TEXT_PASSWORD_PROMPT];
  char wrongPassword[sizeof TEXT_WRONG_PASSWORD];
  char title[sizeof TEXT_TITLE];
  char unknownType[sizeof TEXT_UNKNOWN_TYPE];
  char floppy[sizeof TEXT_FLOPPY];
  char noBackupId[sizeof TEXT_NO_BACKUP_ID];
  char notBootable[sizeof TEXT_NOT_BOOTABLE];
  char hidden[sizeof TEXT_HIDDEN];
};
static_assert(sizeof(KernelTexts) == 277, "the boot screens' texts fill their area");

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
  KernelInt16 countdown;  // gs_Countdown
  KernelInt16 tickCount;  // gs_TickCount
  KernelTexts texts;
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

// The one instance: the console's copy, and at boot the block the loader brought.
extern KernelData& gs_KernelData;
extern KernelWord& gs_AtBoot;
