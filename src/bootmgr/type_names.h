// The partition type names: one text per system ID (0-255) and for the boot menu entry states
// 256-259. The texts live in the kernel's data block (bootmgr/kernel_data.h), which the console
// and the boot-time kernel share; so this uses no library and allocates nothing.
#pragma once

#include <stdint.h>

constexpr int TYPE_NAME_COUNT = 260;

struct TypeNameSource {
  uint8_t id;
  const char* name;
};

// The type IDs with a name of their own.
inline constexpr TypeNameSource TYPE_NAME_SOURCES[] = {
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

// The hidden types (both schemes) share one name.
inline constexpr uint8_t HIDDEN_TYPE_IDS[] = {0x11, 0x14, 0x16, 0x17, 0x1B, 0x1C, 0x1E, 0x26};

// The name of a type ID or entry state, index 0-259, in a language (text/language.h); any other
// index gives entry 256's name. The texts are the data block's (bootmgr/kernel_data.h) and, for
// English, the kernel's own (bootmgr/kernel_texts.cpp). The boot menu names its entries' states in
// the menu's language.
const char* TypeNameIn(int index, uint8_t language);
// The same in the console's language.
const char* TypeName(int index);
// 1 when the system ID has a name of its own (the hidden types' common name included).
int HasTypeName(int type);
