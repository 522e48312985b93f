// Starting the chosen entry: unhiding and hiding partitions, the active flag, the last choice,
// the OS/2 boot sector, the disk swap and the hand-over to the boot sector. Every walk of an EBR
// chain stops after MAX_CHAIN_LINKS links.
#include "bios/bios_disk.h"
#include "bios/kernel_disk.h"
#include "bios/swap_control.h"
#include "bootmgr/kernel.h"
#include "bootmgr/kernel_data.h"
#include "disk/byte_fields.h"
#include "disk/partition_types.h"
#include "platform/pc.h"
#include "screen/text_screen.h"

namespace {

constexpr int TABLE_OFFSET = 0x1BE;
constexpr int ENTRY_SIZE = 16;
constexpr int SECOND_ENTRY = TABLE_OFFSET + ENTRY_SIZE;
constexpr int SAVED_TYPE = 0x1AC;
constexpr int OLDER_SAVED_TYPE = 0x1A0;
constexpr uint8_t NTFS_TYPE = 0x07;
constexpr uint8_t ACTIVE = 0x80;
constexpr uint16_t BOOT_SEGMENT = 0x0000;
constexpr uint16_t BOOT_OFFSET = 0x7C00;
constexpr uint16_t TABLE_COPY = 0x0600;
constexpr int READ_ATTEMPTS = 3;
constexpr int DEFAULT_ITEM_BYTE = 9 + 5;  // signature, then defaultItem at 5 of the header

// What PrepareBoot found, for StartEntry.
uint8_t gs_BootTable[SECTOR_BYTES];
uint8_t gs_BootSector[SECTOR_BYTES];
uint8_t gs_WalkBuffer[SECTOR_BYTES];
int gs_EntryOffset;
uint32_t gs_BootLba;

bool HasSignature(const uint8_t* sector) {
  return sector[510] == 0x55 && sector[511] == 0xAA;
}

int EntryOffset(int slot) {
  return TABLE_OFFSET + ENTRY_SIZE * slot;
}

uint8_t& TypeOf(uint8_t* table, int slot) {
  return table[EntryOffset(slot) + 4];
}

uint32_t StartOf(const uint8_t* table, int offset) {
  return ReadDword(table + offset + 8);
}

int TransferSector(uint8_t op, uint8_t drive, uint32_t lba, void* buffer) {
  DiskRequest request = {};
  request.lba = lba;
  request.drive = drive;
  request.count = 1;
  return KernelDiskIo(op, &request, buffer);
}

void WriteSector(uint8_t drive, uint32_t lba, const void* buffer) {
  TransferSector(KDISK_WRITE, drive, lba, const_cast<void*>(buffer));
}

// A table sector is read and the signature checked; anything else is no table.
bool ReadTable(uint8_t drive, uint32_t lba, uint8_t* table) {
  return ReadSector(drive, lba, table) == 0 && HasSignature(table);
}

// The EBR that ebr links to, in a chain whose first EBR is at base: false at the chain's end.
bool NextEbr(const uint8_t* ebr, uint32_t base, uint32_t* lba) {
  if (!IsExtendedType(ebr[SECOND_ENTRY + 4])) return false;
  *lba = base + StartOf(ebr, SECOND_ENTRY);
  return true;
}

void CopyToLowMemory(uint16_t offset, const uint8_t* bytes) {
  for (uint16_t i = 0; i < SECTOR_BYTES; ++i) {
    FarPoke8(MakeFar(BOOT_SEGMENT, static_cast<uint16_t>(offset + i)), bytes[i]);
  }
}

BootItem& Item(int sel) {
  return gs_MenuBlock.items[sel - 1];
}

// The walk through one disk's hidden-list pairs: the list ends at the first pair with drive 0,
// at the twentieth pair, or at a drive beyond the last disk.
struct PairWalk {
  const HiddenRef* list;
  int at;
  uint8_t lastDrive;  // one past

  bool Done() const {
    return at >= MAX_HIDDEN_REFS || list[at].drive == 0 || list[at].drive >= lastDrive;
  }
  bool On(uint8_t drive) const { return !Done() && list[at].drive == drive; }
  int Partition() const { return list[at].partition; }
  void SkipDisk(uint8_t drive) {
    while (On(drive)) ++at;
  }
};

void HideLogicals(uint8_t drive, uint32_t base, uint8_t* ebr, PairWalk* pairs) {
  uint32_t lba = base;
  for (int links = 0, number = 5; links < MAX_CHAIN_LINKS && pairs->On(drive); ++links, ++number) {
    if (!ReadTable(drive, lba, ebr)) return;
    // A pair naming a number already passed matched nothing: step past it.
    while (pairs->On(drive) && pairs->Partition() < number) ++pairs->at;
    if (pairs->On(drive) && pairs->Partition() == number) {
      if (HideEntry(ebr, 0) != 0) WriteSector(drive, lba, ebr);
      while (pairs->On(drive) && pairs->Partition() == number) ++pairs->at;
    }
    if (!NextEbr(ebr, base, &lba)) return;
  }
}

// Hides the pairs of one disk and steps past every one of them, matched or not.
void HideOnDisk(uint8_t drive, uint8_t* table, PairWalk* pairs) {
  if (!ReadTable(drive, 0, table)) {
    pairs->SkipDisk(drive);
    return;
  }
  int extended = 0;
  bool changed = false;
  for (int slot = 0; slot < 4; ++slot) {
    if (IsExtendedType(TypeOf(table, slot))) extended = EntryOffset(slot);
    while (pairs->On(drive) && pairs->Partition() < slot + 1) ++pairs->at;
    while (pairs->On(drive) && pairs->Partition() == slot + 1) {
      if (HideEntry(table, slot) != 0) changed = true;
      if (extended == EntryOffset(slot)) extended = 0;  // its logicals are not walked
      ++pairs->at;
    }
  }
  if (changed) WriteSector(drive, 0, table);
  if (pairs->On(drive) && extended != 0) {
    HideLogicals(drive, StartOf(table, extended), table, pairs);
  }
  pairs->SkipDisk(drive);
}

bool IsFatPrimaryType(uint8_t type) {
  return type == 0x01 || type == 0x04 || type == 0x06;
}

}  // namespace

int ReadSector(uint8_t drive, uint32_t lba, void* buffer) {
  return TransferSector(KDISK_READ, drive, lba, buffer);
}

bool IsDosType(uint8_t type) {
  switch (type) {
    case 0x01:
    case 0x04:
    case 0x06:
    case 0x0B:
    case 0x0C:
    case 0x0E:
    case NTFS_TYPE:
      return true;
    default:
      return false;
  }
}

bool IsStandardHiddenType(uint8_t type) {
  return (type & 0xF0) == 0x10 && IsDosType(type & 0x0F);
}

uint8_t RealType(const uint8_t* table, int slot) {
  uint8_t type = table[EntryOffset(slot) + 4];
  if (IsStandardHiddenType(type)) return type & 0x0F;
  if (type != TYPE_HIDDEN_OWN) return type;
  uint8_t saved = table[SAVED_TYPE + slot];
  return saved != 0 ? saved : table[OLDER_SAVED_TYPE + slot];
}

int LocatePartitionEntry(uint8_t drive, int partition, uint32_t* base, uint8_t* table) {
  *base = 0;
  if (partition < 1 || partition - 4 > MAX_CHAIN_LINKS) return -1;
  if (!ReadTable(drive, 0, table)) return -1;
  if (partition <= 4) return EntryOffset(partition - 1);
  int extended = FindExtendedEntry(table);
  if (extended == 0) return -1;
  uint32_t extendedStart = StartOf(table, extended);
  uint32_t lba = extendedStart;
  for (int n = partition - 4; n > 0; --n) {
    if (ReadSector(drive, lba, table) != 0) return -1;
    if (n == 1) {
      *base = lba;
      break;
    }
    if (!NextEbr(table, extendedStart, &lba)) return -1;
  }
  return TABLE_OFFSET;
}

int FindExtendedEntry(const uint8_t* table) {
  int found = 0;
  for (int slot = 0; slot < 4; ++slot) {
    if (IsExtendedType(RealType(table, slot))) found = EntryOffset(slot);
  }
  return found;
}

int HideEntry(uint8_t* table, int slot) {
  uint8_t& type = TypeOf(table, slot);
  uint8_t former = type;
  // An empty slot stays empty: there is nothing to hide.
  if (former == 0 || IsHiddenType(former)) return 0;
  if (IsDosType(former)) {
    type = static_cast<uint8_t>(former + 0x10);
  } else {
    table[SAVED_TYPE + slot] = former;
    type = TYPE_HIDDEN_OWN;
  }
  return former;
}

int UnhideEntry(uint8_t* table, int slot) {
  uint8_t& type = TypeOf(table, slot);
  if (!IsHiddenType(type)) return 0;
  uint8_t restored = RealType(table, slot);
  if (restored == 0) return 0;  // a 26h without a saved type stays hidden
  if (IsStandardHiddenType(restored)) restored &= 0x0F;
  type = restored;
  return restored;
}

void UnhideAllDisks() {
  uint8_t* table = gs_WalkBuffer;
  for (int drive = 0x80 + gs_KernelDisks - 1; drive >= 0x80; --drive) {
    uint8_t d = static_cast<uint8_t>(drive);
    if (!ReadTable(d, 0, table)) continue;
    bool changed = false;
    int extended = 0;
    for (int slot = 0; slot < 4; ++slot) {
      if (UnhideEntry(table, slot) != 0) changed = true;
      if (IsExtendedType(TypeOf(table, slot))) extended = EntryOffset(slot);
    }
    if (changed) WriteSector(d, 0, table);
    if (extended == 0) continue;
    uint32_t base = StartOf(table, extended);
    uint32_t lba = base;
    for (int links = 0; links < MAX_CHAIN_LINKS; ++links) {
      if (!ReadTable(d, lba, table)) break;
      if (UnhideEntry(table, 0) != 0) WriteSector(d, lba, table);
      if (!NextEbr(table, base, &lba)) break;
    }
  }
}

int HideSameClass(int partition, uint8_t* table) {
  uint8_t type = TypeOf(table, partition - 1);
  if (type == 0 || IsExtendedType(type)) return 0;
  int changed = 0;
  for (int slot = 0; slot < 4; ++slot) {
    if (slot == partition - 1) continue;
    uint8_t other = TypeOf(table, slot);
    if (IsExtendedType(other)) continue;
    if (other == type || (IsDosType(type) && IsDosType(other))) {
      if (HideEntry(table, slot) != 0) changed = 1;
    }
  }
  return changed;
}

int SetActiveEntry(int partition, uint8_t* table) {
  int changed = 0;
  for (int slot = 0; slot < 4; ++slot) {
    uint8_t wanted = slot == partition - 1 ? ACTIVE : 0;
    uint8_t& flag = table[EntryOffset(slot)];
    if (flag != wanted) {
      flag = wanted;
      changed = 1;
    }
  }
  return changed;
}

int PrepareBoot(int sel) {
  const BootItem& item = Item(sel);
  const BootMenu& menu = gs_MenuBlock.menu;
  uint8_t drive = item.bootDrive;
  for (uint8_t& b : gs_BootTable) b = 0;
  gs_EntryOffset = 0;
  gs_BootLba = 0;
  if (drive < 0x80) {
    SetFloppyParameters();
  } else {
    uint32_t base;
    int offset = LocatePartitionEntry(drive, item.partition, &base, gs_BootTable);
    if (offset < 0) return -1;
    if (item.partition < 5) {
      int changed = 0;
      if (item.hideSameClass) changed |= HideSameClass(item.partition, gs_BootTable);
      // A boot manager in a primary partition of the first disk is started by the standard MBR
      // through that partition's active flag, so the flag stays there.
      if (!item.keepActive && (menu.loadDrive != 0x80 || menu.installTarget == 0xFF)) {
        changed |= SetActiveEntry(item.partition, gs_BootTable);
      }
      if (changed) WriteSector(drive, 0, gs_BootTable);
    }
    gs_EntryOffset = offset;
    gs_BootLba = StartOf(gs_BootTable, offset) + base;
  }
  bool read = false;
  for (int attempt = 0; attempt < READ_ATTEMPTS && !read; ++attempt) {
    BiosDiskReset(drive);
    read = ReadSector(drive, gs_BootLba, gs_BootSector) == 0;
  }
  if (!read) return -1;
  bool zeros = true;
  bool f6 = true;
  for (int i = 0; i < 4; ++i) {
    zeros = zeros && gs_BootSector[i] == 0x00;
    f6 = f6 && gs_BootSector[i] == 0xF6;
  }
  if (zeros || f6 || !HasSignature(gs_BootSector)) return -1;
  return 0;
}

void SaveLastChoice(int n) {
  const BootMenu& menu = gs_MenuBlock.menu;
  if (menu.loadDrive < 0x80) return;
  if (ReadSector(menu.loadDrive, menu.dataLba, gs_WalkBuffer) != 0) return;
  gs_WalkBuffer[DEFAULT_ITEM_BYTE] = static_cast<uint8_t>(n);
  WriteSector(menu.loadDrive, menu.dataLba, gs_WalkBuffer);
}

void HideListed(BootItem* item) {
  item->hiddenEnd = 0;
  PairWalk pairs = {item->hiddenList, 0, static_cast<uint8_t>(0x80 + gs_KernelDisks)};
  while (!pairs.Done()) {
    uint8_t drive = item->hiddenList[pairs.at].drive;
    if (drive < 0x80) {
      ++pairs.at;  // a floppy has no table
      continue;
    }
    HideOnDisk(drive, gs_WalkBuffer, &pairs);
  }
}

uint8_t Os2DriveLetter(uint8_t drive, int partition) {
  uint8_t* table = gs_WalkBuffer;
  uint8_t count = 0x7F;
  for (int d = 0x80 + gs_KernelDisks - 1; d >= 0x80; --d) {
    uint8_t disk = static_cast<uint8_t>(d);
    if (!ReadTable(disk, 0, table)) continue;
    // DOS gives a letter to the disk's first visible FAT12/FAT16 primary partition.
    for (int slot = 0; slot < 4; ++slot) {
      if (IsFatPrimaryType(TypeOf(table, slot))) {
        ++count;
        break;
      }
    }
    if (disk > drive) continue;
    int extended = FindExtendedEntry(table);
    if (extended == 0) continue;
    uint32_t base = StartOf(table, extended);
    uint32_t lba = base;
    for (int links = 0, number = 5; links < MAX_CHAIN_LINKS; ++links, ++number) {
      if (!ReadTable(disk, lba, table)) break;
      if (IsFatPrimaryType(table[TABLE_OFFSET + 4])) ++count;
      if (disk == drive && number == partition) break;
      if (!NextEbr(table, base, &lba)) break;
    }
  }
  return count;
}

void StartEntry(int sel) {
  BootItem& item = Item(sel);
  uint8_t drive = item.bootDrive;
  if (item.hiddenList[0].drive != 0) HideListed(&item);
  bool os2 = drive >= 0x80 && item.status == NTFS_TYPE && gs_BootSector[3] == 'O' &&
             gs_BootSector[4] == 'S' && gs_BootSector[5] == '2';
  if (os2) {
    gs_BootSector[0x24] = drive;
    if (item.partition < 5) {
      gs_BootSector[0x25] = drive;
    } else {
      WriteDword(gs_BootSector + 0x1C, gs_BootLba);
      gs_BootSector[0x25] = Os2DriveLetter(drive, item.partition);
    }
  } else if (drive > 0x80 && item.status < 256 && IsDosType(static_cast<uint8_t>(item.status)) &&
             !item.noSwap) {
    InstallDiskSwap(drive);
    SwapControl(SWAP_ON);
    // The started system's own disk is 80h from now on: the boot sector reads itself through DL.
    drive = 0x80;
  }
  FeedVirtualKeys(&item);
  RestoreTextMode();
  // The hand-over of a standard MBR: the table sector at 0000h:0600h, SI and BP at the chosen
  // entry in that copy, the boot sector at 0000h:7C00h.
  CopyToLowMemory(TABLE_COPY, gs_BootTable);
  CopyToLowMemory(BOOT_OFFSET, gs_BootSector);
  EnterBootSector(drive, static_cast<uint16_t>(TABLE_COPY + gs_EntryOffset));
}
