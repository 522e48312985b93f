#include "bootmgr/type_names.h"

namespace {

constexpr const char* UNKNOWN_NAME = "不詳的系統ID";
constexpr const char* HIDDEN_NAME = "[隱藏分區]";

struct TypeNameTable {
  const char* names[TYPE_NAME_COUNT];
};

constexpr TypeNameTable BuildTable() {
  TypeNameTable t{};
  for (int i = 0; i < TYPE_NAME_COUNT; ++i) t.names[i] = UNKNOWN_NAME;
  t.names[0x00] = "none";
  t.names[0x01] = "DOS FAT12";
  t.names[0x02] = "XENIX root";
  t.names[0x03] = "XENIX usr";
  t.names[0x04] = "DOS FAT16 <32M";
  t.names[0x05] = "Extended";
  t.names[0x06] = "DOS FAT16 >=32M";
  t.names[0x07] = "HPFS/NTFS";
  t.names[0x08] = "AIX";
  t.names[0x09] = "AIX bootable";
  t.names[0x0A] = "OS/2 Boot Manag";
  t.names[0x0B] = "DOS FAT32";
  t.names[0x0C] = "DOS FAT32(LBA)";
  t.names[0x0E] = "DOS FATs(LBA)";
  t.names[0x0F] = "DOS Extend(LBA)";
  t.names[0x10] = "OPUS";
  t.names[0x12] = "Compaq diagnost";
  t.names[0x18] = "AST WindowsSwap";
  t.names[0x20] = "KVN Boot Manage";
  t.names[0x24] = "NECDOS";
  t.names[0x39] = "Plan9";
  t.names[0x3C] = "Partition Magic";
  t.names[0x40] = "Venix 80286";
  t.names[0x41] = "PPC PReP Boot";
  t.names[0x42] = "SFS";
  t.names[0x4D] = "QNX4.x";
  t.names[0x4E] = "QNX4.x 2nd part";
  t.names[0x4F] = "QNX4.x 3nd part";
  t.names[0x50] = "OnTrack DM";
  t.names[0x51] = "OnTrack DM6 Aux";
  t.names[0x52] = "CP/M";
  t.names[0x53] = "OnTrack DM6 Aux";
  t.names[0x54] = "OnTrack DM6";
  t.names[0x55] = "EZ-Drive";
  t.names[0x56] = "Golden Bow";
  t.names[0x57] = "Priam Edisk";
  t.names[0x61] = "SpeedStor";
  t.names[0x63] = "GNU HURD";
  t.names[0x64] = "Novell Netware";
  t.names[0x65] = "Novell Netware";
  t.names[0x70] = "DiskSecure Mult";
  t.names[0x75] = "PC/IX";
  t.names[0x80] = "Old MINIX";
  t.names[0x81] = "MINIX/old Linux";
  t.names[0x82] = "Linux swap";
  t.names[0x83] = "Linux native";
  t.names[0x84] = "hidden OS/2 C:";
  t.names[0x85] = "Linux extended";
  t.names[0x86] = "NTFS volume set";
  t.names[0x87] = "NTFS volume set";
  t.names[0x8E] = "Linux LVM";
  t.names[0x93] = "Amoeba";
  t.names[0x94] = "Amoeba BBT";
  t.names[0x9F] = "BSD/OS";
  t.names[0xA0] = "IBM Thinkpad hi";
  t.names[0xA5] = "FreeBSD";
  t.names[0xA6] = "Open BSD";
  t.names[0xA7] = "NEXTSTEP";
  t.names[0xA9] = "NetBSD";
  t.names[0xAF] = "HFS";
  t.names[0xB7] = "BSDI fs";
  t.names[0xB8] = "BSDI swap";
  t.names[0xC1] = "DRDOS/sec FAT";
  t.names[0xC4] = "DRDOS/sec FAT";
  t.names[0xC6] = "DRDOS/sec FAT";
  t.names[0xC7] = "Syrinx";
  t.names[0xDA] = "Non-FS data";
  t.names[0xDB] = "CP/M";
  t.names[0xDE] = "Dell Utility";
  t.names[0xE1] = "DOS access";
  t.names[0xE3] = "DOS R/O";
  t.names[0xE4] = "SpeedStor";
  t.names[0xEB] = "BeOS fs";
  t.names[0xEE] = "EFI GPT";
  t.names[0xEF] = "EFI (FAT-12/16)";
  t.names[0xF1] = "SpeedStor";
  t.names[0xF2] = "DOS secondary";
  t.names[0xF4] = "SpeedStor";
  t.names[0xFE] = "LAN step";
  t.names[0xFF] = "BBT";
  constexpr int HIDDEN_TYPES[] = {0x11, 0x14, 0x16, 0x17, 0x1B, 0x1C, 0x1E, 0x26};
  for (int hidden : HIDDEN_TYPES) t.names[hidden] = HIDDEN_NAME;
  t.names[TYPE_NAME_FLOPPY] = "軟盤機";
  t.names[TYPE_NAME_NO_BACKUP_ID] = "備份ID遺失";
  t.names[TYPE_NAME_NOT_BOOTABLE] = "[目前無法激活]";
  return t;
}

constexpr TypeNameTable TYPE_NAMES = BuildTable();

}  // namespace

const char* TypeName(int index) {
  if (index < 0 || index >= TYPE_NAME_COUNT) return UNKNOWN_NAME;
  return TYPE_NAMES.names[index];
}

int HasTypeName(int type) {
  return type >= 0 && type < TYPE_NAME_UNKNOWN && TYPE_NAMES.names[type] != UNKNOWN_NAME;
}
