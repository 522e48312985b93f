#include "partition/gpt_disk.h"

#include <string.h>
#include <zlib.h>

#include <cstdio>

#include "disk/byte_fields.h"
#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "disk/sector_tools.h"

namespace {

constexpr uint8_t SIGNATURE[8] = {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'};
constexpr uint32_t HEADER_MIN = 92;
constexpr uint32_t ENTRY_MIN = 128;  // the fields read lie in an entry's first 128 bytes
constexpr uint32_t ENTRY_MAX = 4096;
constexpr uint64_t ARRAY_MAX = 16u << 20;  // bytes of an entry array that are read at most

// Header fields.
constexpr int H_SIZE = 12, H_CRC = 16, H_MY_LBA = 24, H_ALTERNATE = 32, H_ARRAY_LBA = 72,
              H_ENTRIES = 80, H_ENTRY_SIZE = 84, H_ARRAY_CRC = 88;
// Entry fields.
constexpr int E_TYPE = 0, E_FIRST = 32, E_LAST = 40, E_NAME = 56;

// What ReadHeader found at a sector.
enum HeaderState { NO_HEADER, BAD_HEADER, GOOD_HEADER };

struct Header {
  uint64_t lba;
  uint64_t alternate;
  uint64_t arrayLba;
  uint32_t entries;
  uint32_t entrySize;
  uint32_t arrayCrc;
  uint32_t arraySectors;
};

uint64_t ReadQword(const uint8_t* p) {
  return ReadDword(p) | uint64_t{ReadDword(p + 4)} << 32;
}

uint64_t LastLba(const DriveInfo* d) {
  return static_cast<uint64_t>(d->totalSectors) - 1;
}

bool ReadSector(DriveInfo* d, uint64_t lba, uint8_t* sector) {
  return lba <= UINT32_MAX && d->ops->readLba(d, static_cast<uint32_t>(lba), 1, sector) == 0;
}

// A header whose CRC holds, that says it lies where it was read, and whose entry array has sane
// entries and lies on the disk clear of the MBR and of the header itself.
HeaderState ReadHeader(DriveInfo* d, uint64_t lba, Header* h) {
  static uint8_t s[SECTOR_SIZE];
  if (!ReadSector(d, lba, s) || memcmp(s, SIGNATURE, sizeof SIGNATURE) != 0) return NO_HEADER;
  uint32_t size = ReadDword(s + H_SIZE);
  if (size < HEADER_MIN || size > SECTOR_SIZE) return BAD_HEADER;
  uint32_t stored = ReadDword(s + H_CRC);
  WriteDword(s + H_CRC, 0);
  if (crc32(0, s, size) != stored) return BAD_HEADER;
  h->lba = ReadQword(s + H_MY_LBA);
  h->alternate = ReadQword(s + H_ALTERNATE);
  h->arrayLba = ReadQword(s + H_ARRAY_LBA);
  h->entries = ReadDword(s + H_ENTRIES);
  h->entrySize = ReadDword(s + H_ENTRY_SIZE);
  h->arrayCrc = ReadDword(s + H_ARRAY_CRC);
  uint64_t bytes = uint64_t{h->entries} * h->entrySize;
  if (h->lba != lba || h->entrySize < ENTRY_MIN || h->entrySize > ENTRY_MAX ||
      h->entrySize % 8 != 0 || h->entries == 0 || bytes > ARRAY_MAX) {
    return BAD_HEADER;
  }
  h->arraySectors = static_cast<uint32_t>((bytes + SECTOR_SIZE - 1) / SECTOR_SIZE);
  uint64_t last = LastLba(d);
  if (h->arrayLba < 1 || h->arrayLba > last || h->arraySectors - 1 > last - h->arrayLba ||
      (lba >= h->arrayLba && lba - h->arrayLba < h->arraySectors)) {
    return BAD_HEADER;
  }
  return GOOD_HEADER;
}

// The name's UTF-16LE code units as far as the console shows them: printable ASCII, and one '?'
// for any other character (a surrogate pair is one character).
void CopyName(const uint8_t* units, char* name) {
  int n = 0;
  for (int i = 0; i < GPT_NAME_CHARS; ++i) {
    uint16_t u = ReadWord(units + 2 * i);
    if (u == 0) break;
    if (u >= 0xDC00 && u <= 0xDFFF && i > 0) {
      uint16_t before = ReadWord(units + 2 * (i - 1));
      if (before >= 0xD800 && before <= 0xDBFF) continue;
    }
    name[n++] = u >= 0x20 && u <= 0x7E ? static_cast<char>(u) : '?';
  }
  name[n] = '\0';
}

void Keep(const uint8_t* entry, uint32_t number, GptDisk* gpt) {
  static const uint8_t UNUSED[16] = {};
  if (memcmp(entry + E_TYPE, UNUSED, sizeof UNUSED) == 0) return;
  ++gpt->used;
  if (gpt->count >= GPT_LISTED) return;
  GptPartition& p = gpt->partitions[gpt->count++];
  p.number = number;
  memcpy(p.typeGuid, entry + E_TYPE, sizeof p.typeGuid);
  p.firstLba = ReadQword(entry + E_FIRST);
  p.lastLba = ReadQword(entry + E_LAST);
  CopyName(entry + E_NAME, p.name);
}

// Reads the header's entry array and checks its CRC32; with gpt, keeps its used entries there.
// An entry may be of any size and straddle sectors: only its first bytes are collected.
bool ReadArray(DriveInfo* d, const Header& h, GptDisk* gpt) {
  static uint8_t s[SECTOR_SIZE];
  uint8_t entry[ENTRY_MIN];
  uint64_t bytes = uint64_t{h.entries} * h.entrySize;
  uLong crc = crc32(0, nullptr, 0);
  uint32_t at = 0;
  uint32_t number = 0;
  for (uint32_t i = 0; i < h.arraySectors; ++i) {
    if (!ReadSector(d, h.arrayLba + i, s)) return false;
    uint64_t left = bytes - uint64_t{i} * SECTOR_SIZE;
    uint32_t n = left < SECTOR_SIZE ? static_cast<uint32_t>(left) : SECTOR_SIZE;
    crc = crc32(crc, s, n);
    if (gpt == nullptr) continue;
    for (uint32_t k = 0; k < n; ++k) {
      if (at < ENTRY_MIN) entry[at] = s[k];
      if (++at == h.entrySize) {
        Keep(entry, ++number, gpt);
        at = 0;
      }
    }
  }
  return crc == h.arrayCrc;
}

void AddArea(GptDisk* gpt, uint64_t lba, uint32_t sectors) {
  if (gpt->areaCount < GPT_ERASE_AREAS) gpt->areas[gpt->areaCount++] = {lba, sectors};
}

// Records what an erase clears of the header at lba: the sector when it holds a GPT signature,
// and the array of a header whose own CRC holds. true when the header (into h) and its array are
// good; with keep the partitions come from it.
bool TakeHeader(DriveInfo* d, GptDisk* gpt, uint64_t lba, bool keep, Header* h) {
  HeaderState state = ReadHeader(d, lba, h);
  if (state == NO_HEADER) return false;
  AddArea(gpt, lba, 1);
  if (state == BAD_HEADER) return false;
  AddArea(gpt, h->arrayLba, h->arraySectors);
  if (ReadArray(d, *h, keep ? gpt : nullptr)) return true;
  if (keep) {
    gpt->count = 0;
    gpt->used = 0;
  }
  return false;
}

}  // namespace

int ReadGptDisk(GptDisk* gpt, DriveInfo* drive) {
  memset(gpt, 0, sizeof *gpt);
  if (drive->totalSectors < 3) return 0;
  uint64_t last = LastLba(drive);
  Header primary, backup;
  bool hasPrimary = TakeHeader(drive, gpt, 1, true, &primary);
  bool hasBackup = TakeHeader(drive, gpt, last, !hasPrimary, &backup);
  // A disk grown since its GPT was written keeps the backup where the primary says it is.
  if (!hasBackup && hasPrimary && primary.alternate > 1 && primary.alternate < last) {
    hasBackup = TakeHeader(drive, gpt, primary.alternate, false, &backup);
  }
  gpt->found = hasPrimary || hasBackup;
  gpt->fromBackup = !hasPrimary && hasBackup;
  if (!gpt->found) gpt->areaCount = 0;
  return gpt->found;
}

int EraseGptDisk(const GptDisk* gpt, DriveInfo* drive) {
  int result = 0;
  for (int i = 0; i < gpt->areaCount; ++i) {
    const GptArea& a = gpt->areas[i];
    if (a.lba + a.sectors - 1 > UINT32_MAX ||
        FillSectors(drive, static_cast<uint32_t>(a.lba), a.sectors, 0) != 0) {
      result = -1;
    }
  }
  return result;
}

int GptLocksTable(const GptDisk* gpt) {
  return gpt->found && !gpt->replace;
}

const char* GptTypeName(const uint8_t* g, char* text) {
  static const struct {
    const char* guid;
    const char* name;
  } KNOWN[] = {
      {"C12A7328-F81F-11D2-BA4B-00A0C93EC93B", "EFI system"},
      {"21686148-6449-6E6F-744E-656564454649", "BIOS boot"},
      {"E3C9E316-0B5C-4DB8-817D-F92DF00215AE", "Microsoft reserved"},
      {"EBD0A0A2-B9E5-4433-87C0-68B6B72699C7", "Microsoft basic data"},
      {"0FC63DAF-8483-4772-8E79-3D69D8477DE4", "Linux filesystem"},
      {"0657FD6D-A4AB-43C4-84E5-0933C84B4F4F", "Linux swap"},
      {"E6D6D379-F507-44C2-A23C-238F2A3DF928", "Linux LVM"},
      {"A19D880F-05FC-4D3B-A006-743F0F84911E", "Linux RAID"},
  };
  // The first three fields are stored little-endian, the last two as bytes.
  std::snprintf(text, GPT_GUID_TEXT, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(ReadDword(g)), ReadWord(g + 4), ReadWord(g + 6), g[8], g[9],
                g[10], g[11], g[12], g[13], g[14], g[15]);
  for (const auto& k : KNOWN) {
    if (strcmp(k.guid, text) == 0) return k.name;
  }
  return text;
}
