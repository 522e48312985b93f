// The kernel's data block and its initialiser, the same in the console and in the kernel: the
// console's instance is what the installer writes; in the kernel the block lies where the loader
// puts it (the boot image's linker script keeps its section out of the load image), so there the
// initial values below only serve the test kernels that carry the block inside their data.
#include "bootmgr/kernel_data.h"

#include "bios/keyboard.h"

namespace {

struct TypeNameSource {
  uint8_t id;
  const char* name;
};

// The partition types that have a name of their own.
// TODO(after merging main): take these from TypeName() of bootmgr/type_names.h.
constexpr TypeNameSource TYPE_NAME_SOURCE[] = {
    {0x00, "none"},
    {0x01, "DOS FAT12"},
    {0x02, "XENIX root"},
    {0x03, "XENIX usr"},
    {0x04, "DOS FAT16 <32M"},
    {0x05, "Extended"},
    {0x06, "DOS FAT16 >=32M"},
    {0x07, "HPFS/NTFS"},
    {0x08, "AIX"},
    {0x09, "AIX bootable"},
    {0x0A, "OS/2 Boot Manag"},
    {0x0B, "DOS FAT32"},
    {0x0C, "DOS FAT32(LBA)"},
    {0x0E, "DOS FATs(LBA)"},
    {0x0F, "DOS Extend(LBA)"},
    {0x10, "OPUS"},
    {0x12, "Compaq diagnost"},
    {0x18, "AST WindowsSwap"},
    {0x20, "KVN Boot Manage"},
    {0x24, "NECDOS"},
    {0x39, "Plan9"},
    {0x3C, "Partition Magic"},
    {0x40, "Venix 80286"},
    {0x41, "PPC PReP Boot"},
    {0x42, "SFS"},
    {0x4D, "QNX4.x"},
    {0x4E, "QNX4.x 2nd part"},
    {0x4F, "QNX4.x 3nd part"},
    {0x50, "OnTrack DM"},
    {0x51, "OnTrack DM6 Aux"},
    {0x52, "CP/M"},
    {0x53, "OnTrack DM6 Aux"},
    {0x54, "OnTrack DM6"},
    {0x55, "EZ-Drive"},
    {0x56, "Golden Bow"},
    {0x57, "Priam Edisk"},
    {0x61, "SpeedStor"},
    {0x63, "GNU HURD"},
    {0x64, "Novell Netware"},
    {0x65, "Novell Netware"},
    {0x70, "DiskSecure Mult"},
    {0x75, "PC/IX"},
    {0x80, "Old MINIX"},
    {0x81, "MINIX/old Linux"},
    {0x82, "Linux swap"},
    {0x83, "Linux native"},
    {0x84, "hidden OS/2 C:"},
    {0x85, "Linux extended"},
    {0x86, "NTFS volume set"},
    {0x87, "NTFS volume set"},
    {0x8E, "Linux LVM"},
    {0x93, "Amoeba"},
    {0x94, "Amoeba BBT"},
    {0x9F, "BSD/OS"},
    {0xA0, "IBM Thinkpad hi"},
    {0xA5, "FreeBSD"},
    {0xA6, "Open BSD"},
    {0xA7, "NEXTSTEP"},
    {0xA9, "NetBSD"},
    {0xAF, "HFS"},
    {0xB7, "BSDI fs"},
    {0xB8, "BSDI swap"},
    {0xC1, "DRDOS/sec FAT"},
    {0xC4, "DRDOS/sec FAT"},
    {0xC6, "DRDOS/sec FAT"},
    {0xC7, "Syrinx"},
    {0xDA, "Non-FS data"},
    {0xDB, "CP/M"},
    {0xDE, "Dell Utility"},
    {0xE1, "DOS access"},
    {0xE3, "DOS R/O"},
    {0xE4, "SpeedStor"},
    {0xEB, "BeOS fs"},
    {0xEE, "EFI GPT"},
    {0xEF, "EFI (FAT-12/16)"},
    {0xF1, "SpeedStor"},
    {0xF2, "DOS secondary"},
    {0xF4, "SpeedStor"},
    {0xFE, "LAN step"},
    {0xFF, "BBT"},
};

constexpr uint8_t HIDDEN_TYPES[] = {0x11, 0x14, 0x16, 0x17, 0x1B, 0x1C, 0x1E, 0x26};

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
  const char signature[] = "Korvana.";
  for (int i = 0; i < 9; ++i) d.menuBlock.signature[i] = signature[i];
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
  for (uint8_t id : HIDDEN_TYPES) d.typeNames[id] = TEXT_OFFSET(hidden);
  d.typeNames[STATUS_FLOPPY] = TEXT_OFFSET(floppy);
  d.typeNames[STATUS_NO_BACKUP_ID] = TEXT_OFFSET(noBackupId);
  d.typeNames[STATUS_NOT_BOOTABLE] = TEXT_OFFSET(notBootable);
  int at = 0;
  for (const TypeNameSource& source : TYPE_NAME_SOURCE) {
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

const char* KernelTypeName(int index) {
  if (index < 0 || index >= TYPE_NAME_COUNT) index = STATUS_UNKNOWN;
  return reinterpret_cast<const char*>(&gs_KernelData) + gs_KernelData.typeNames[index];
}
