#include "undo/undo_file.h"

#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <iterator>
#include <map>

#include "disk/byte_fields.h"
#include "disk/table_notice.h"
#include "disk/write_hold.h"
#include "dos/dos_files.h"
#include "partition/partition_list.h"
#include "platform/host_drives.h"

std::FILE* gs_UndoFile;

namespace {

constexpr char HEADER_TEXT[] = "Korvana UndoFile";
constexpr uint16_t HEADER_MARK = 0x2345;
constexpr uint16_t HEADER_SIGNATURE = 0xAA55;
constexpr int MARK_OFFSET = 17;
constexpr int SIGNATURE_OFFSET_IN_HEADER = 19;
constexpr int FORMAT_OFFSET = 21;
constexpr int KIND_OFFSET = 23;
constexpr char DISK_MARK[] = "Disk";
constexpr int DISK_MARK_OFFSET = 24;
constexpr int DISK_MARK_SIZE = 4;
constexpr int FILE_KIND_OFFSET = 28;
constexpr uint32_t STREAM_BYTE_LIMIT = 255;  // the largest LBA of a record that carries a byte
constexpr int SIZE_BYTES = 8;
constexpr size_t NAME_LIMIT = 255;

// The recording in progress.
uint16_t gs_SavedWriteEnabled;
uint8_t gs_Sum;           // 255 plus every byte written behind the header so far
bool gs_RecordingFailed;  // a write of the recording went wrong: the file is no good
WrittenFile gs_File;      // the file of the recording open now or last ended
bool gs_NamesDisks;       // the file carries the disks' stream
uint8_t gs_FileKind;
std::bitset<256> gs_Named;  // drives whose size and name the file holds
bool gs_ReadingPresent;     // the recorder reads what the disk holds, not what was recorded

// What the recorded writes would have left on the drives, so that the operation reads back what
// it wrote as it will when it runs for real: the data written, one slot a sector (the first
// slots in memory, the others in a scratch file), and per drive the runs of sectors written,
// each with the slot of its first sector.
constexpr uint32_t SHADOW_MEMORY_SLOTS = 8192;
struct ShadowRun {
  uint32_t end;  // one past its last LBA
  uint32_t slot;
};
std::map<uint8_t, std::map<uint32_t, ShadowRun>> gs_ShadowRuns;
std::vector<uint8_t> gs_ShadowMemory;
std::FILE* gs_ShadowFile;
uint32_t gs_ShadowSlots;

// Writes bytes behind the header and adds to the checksum the bytes that really went out.
bool WriteRecorded(const void* bytes, size_t size) {
  size_t written = FileWrite(bytes, 1, size, gs_UndoFile);
  gs_Sum = UndoChecksum(static_cast<const uint8_t*>(bytes), written, gs_Sum);
  if (written == size) return true;
  gs_RecordingFailed = true;
  return false;
}

uint16_t SectorDigest(const uint8_t* sector) {
  uint32_t hash = 2166136261u;
  for (int i = 0; i < SECTOR_SIZE; ++i) hash = (hash ^ sector[i]) * 16777619u;
  return static_cast<uint16_t>(hash ^ (hash >> 16));
}

// Cuts the run that lba lies inside, past its first sector, into two that meet at lba.
void SplitAt(std::map<uint32_t, ShadowRun>& runs, uint32_t lba) {
  auto next = runs.upper_bound(lba);
  if (next == runs.begin()) return;
  auto run = std::prev(next);
  if (run->first == lba || run->second.end <= lba) return;
  runs[lba] = {run->second.end, run->second.slot + (lba - run->first)};
  run->second.end = lba;
}

// Runs [first, end) from slot on: the parts of older runs that it covers are forgotten.
void AddRun(std::map<uint32_t, ShadowRun>& runs, uint32_t first, uint32_t end, uint32_t slot) {
  SplitAt(runs, first);
  SplitAt(runs, end);
  runs.erase(runs.lower_bound(first), runs.lower_bound(end));
  runs[first] = {end, slot};
}

bool StoreSlot(uint32_t slot, const uint8_t* sector) {
  if (slot < SHADOW_MEMORY_SLOTS) {
    const size_t at = static_cast<size_t>(slot) * SECTOR_SIZE;
    if (gs_ShadowMemory.size() < at + SECTOR_SIZE) gs_ShadowMemory.resize(at + SECTOR_SIZE);
    std::memcpy(&gs_ShadowMemory[at], sector, SECTOR_SIZE);
    return true;
  }
  if (gs_ShadowFile == nullptr) gs_ShadowFile = std::tmpfile();
  const off_t at = static_cast<off_t>(slot - SHADOW_MEMORY_SLOTS) * SECTOR_SIZE;
  return gs_ShadowFile != nullptr &&
         pwrite(fileno(gs_ShadowFile), sector, SECTOR_SIZE, at) == SECTOR_SIZE;
}

bool LoadSlot(uint32_t slot, uint8_t* sector) {
  if (slot < SHADOW_MEMORY_SLOTS) {
    std::memcpy(sector, &gs_ShadowMemory[static_cast<size_t>(slot) * SECTOR_SIZE], SECTOR_SIZE);
    return true;
  }
  const off_t at = static_cast<off_t>(slot - SHADOW_MEMORY_SLOTS) * SECTOR_SIZE;
  return pread(fileno(gs_ShadowFile), sector, SECTOR_SIZE, at) == SECTOR_SIZE;
}

// Keeps what a recorded write would have written. False when the scratch file fails.
bool ShadowWrite(uint8_t drive, uint32_t lba, uint32_t count, const void* data) {
  const uint8_t* sectors = static_cast<const uint8_t*>(data);
  for (uint32_t i = 0; i < count; ++i) {
    if (!StoreSlot(gs_ShadowSlots + i, sectors + i * SECTOR_SIZE)) return false;
  }
  AddRun(gs_ShadowRuns[drive], lba, lba + count, gs_ShadowSlots);
  gs_ShadowSlots += count;
  return true;
}

void Overlay(DriveInfo* d, uint32_t lba, uint32_t count, void* buffer) {
  if (gs_ReadingPresent) return;
  auto found = gs_ShadowRuns.find(static_cast<uint8_t>(d->driveNumber));
  if (found == gs_ShadowRuns.end()) return;
  const std::map<uint32_t, ShadowRun>& runs = found->second;
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  for (uint32_t i = 0; i < count; ++i) {
    auto next = runs.upper_bound(lba + i);
    if (next == runs.begin()) continue;
    auto run = std::prev(next);
    if (lba + i >= run->second.end) continue;
    if (!LoadSlot(run->second.slot + (lba + i - run->first), bytes + i * SECTOR_SIZE)) {
      gs_RecordingFailed = true;
    }
  }
}

void DropShadows() {
  gs_ShadowRuns.clear();
  gs_ShadowMemory.clear();
  gs_ShadowMemory.shrink_to_fit();
  if (gs_ShadowFile != nullptr) std::fclose(gs_ShadowFile);
  gs_ShadowFile = nullptr;
  gs_ShadowSlots = 0;
}

// One byte of the disks' stream, as a record of no sectors on drive.
bool WriteStreamByte(uint8_t drive, uint8_t byte) {
  const uint8_t record[UNDO_RECORD_HEADER_SIZE] = {drive, byte, 0, 0, 0, 0, 0};
  return WriteRecorded(record, sizeof record);
}

bool WriteStreamBytes(uint8_t drive, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (!WriteStreamByte(drive, bytes[i])) return false;
  }
  return true;
}

// The drive's size and name, the first time the recording meets it.
bool NameDisk(uint8_t drive) {
  if (gs_Named[drive]) return true;
  gs_Named[drive] = true;
  uint8_t size[SIZE_BYTES];
  uint64_t sectors = HostDriveSectors(drive);
  for (int i = 0; i < SIZE_BYTES; ++i) size[i] = static_cast<uint8_t>(sectors >> (8 * i));
  std::string name = HostDriveName(drive);
  if (name.size() > NAME_LIMIT) name.erase(0, name.size() - NAME_LIMIT);
  const uint8_t length = static_cast<uint8_t>(name.size());
  return WriteStreamBytes(drive, size, sizeof size) && WriteStreamByte(drive, length) &&
         WriteStreamBytes(drive, reinterpret_cast<const uint8_t*>(name.data()), name.size());
}

// Every hard disk must take a stream byte as an LBA on it.
bool CanNameDisks() {
  for (int n = 1; n <= gs_HardDiskCount; ++n) {
    const DriveInfo* d = HardDisk(n);
    if (d != nullptr && IsDriveValid(d) && d->totalSectors < STREAM_BYTE_LIMIT) return false;
  }
  return true;
}

// Records sector lba of d with its present contents, as a write to its own place would.
int RecordSectorAt(DriveInfo* d, uint32_t lba, const uint8_t* sector) {
  return d->ops->writeLba(d, lba, 1, sector) == 0 ? 0 : -1;
}

int ReadSector(DriveInfo* d, uint32_t lba, uint8_t* sector) {
  return d->ops->readLba(d, lba, 1, sector);
}

// Records the first sector of a partition, when it can be read. 0, or -1 when the recorded
// write failed.
int RecordBootSector(DriveInfo* d, uint32_t lba) {
  uint8_t sector[SECTOR_SIZE];
  if (ReadSector(d, lba, sector) != 0) return 0;
  return RecordSectorAt(d, lba, sector);
}

// The chain of logical partitions behind the extended partition at extStart: each EBR and the
// first sector of its logical partition. A chain that links back to an EBR already walked, or
// runs past the number of records the partition list could hold, ends there.
int BackupLogicalChain(DriveInfo* d, uint32_t extStart) {
  uint32_t walked[MAX_PARTS];
  int count = 0;
  uint32_t ebr = extStart;
  while (count < MAX_PARTS) {
    for (int i = 0; i < count; ++i) {
      if (walked[i] == ebr) return 0;
    }
    walked[count++] = ebr;
    uint8_t table[SECTOR_SIZE];
    if (ReadSector(d, ebr, table) != 0 || !HasSignature(table)) return 0;
    if (RecordSectorAt(d, ebr, table) != 0) return -1;
    if (EntryType(table, 1) != 0 && RecordBootSector(d, ebr + EntryStart(table, 1)) != 0) {
      return -1;
    }
    if (!IsExtendedType(RealTypeOf(table, 2)) || EntryStart(table, 2) == 0) return 0;
    ebr = extStart + EntryStart(table, 2);
  }
  return 0;
}

int BackupDisk(DriveInfo* d) {
  uint8_t mbr[SECTOR_SIZE];
  if (!IsDriveValid(d) || ReadSector(d, 0, mbr) != 0) return 0;
  if (RecordSectorAt(d, 0, mbr) != 0) return -1;
  // Without its signature the MBR holds no table whose entries could be trusted.
  if (!HasSignature(mbr)) return 0;
  uint32_t extStart = 0;
  for (int slot = 1; slot <= 4; ++slot) {
    if (EntryType(mbr, slot) == 0) continue;
    if (RecordBootSector(d, EntryStart(mbr, slot)) != 0) return -1;
    if (extStart == 0 && IsExtendedType(RealTypeOf(mbr, slot))) extStart = EntryStart(mbr, slot);
  }
  return extStart == 0 ? 0 : BackupLogicalChain(d, extStart);
}

// The record area's checksum as a reader computes it: every byte from offset 53 to the end.
int SumFile(std::FILE* f, uint8_t* sum) {
  if (FileSeek(f, UNDO_HEADER_SIZE, SEEK_SET) != 0) return UNDO_READ_ERROR;
  uint8_t value = 0xFF;
  uint8_t block[8 * SECTOR_SIZE];
  size_t got;
  while ((got = FileRead(block, 1, sizeof block, f)) > 0) value = UndoChecksum(block, got, value);
  if (!FileEof(f)) return UNDO_READ_ERROR;
  *sum = value;
  return UNDO_OK;
}

// A record's sectors must lie on a hard disk of the table.
DriveInfo* RecordDrive(uint8_t driveNumber, uint32_t lba, uint16_t count) {
  DriveInfo* d = HardDisk(static_cast<int>(driveNumber) - 0x7F);
  if (d == nullptr || !IsDriveValid(d)) return nullptr;
  if (static_cast<double>(lba) + count > d->totalSectors) return nullptr;
  return d;
}

// How a pass goes over the records.
enum class Pass {
  NAMES,  // only the disks' stream: no drive is asked, the sectors are skipped
  CHECK,  // a dry run that also compares the drives with the disks the file names
  APPLY,  // through the write gate (a dry run with gs_WriteEnabled 0)
};

// (drive, LBA, digest) as one sortable key.
uint64_t SectorKey(uint8_t drive, uint32_t lba, uint16_t digest) {
  return static_cast<uint64_t>(drive) << 48 | static_cast<uint64_t>(lba) << 16 | digest;
}

// The disks' stream of a file that has one, read record by record; with check, the drives are
// compared with what it says.
class DiskStream {
 public:
  DiskStream(uint8_t kind, bool check) : kind_(kind), check_(check) {}

  const std::vector<UndoDisk>& Disks() const { return disks_; }

  // A record of no sectors: one byte of the stream.
  int Byte(uint8_t drive, uint32_t lba) {
    if (lba > STREAM_BYTE_LIMIT) return UNDO_NOT_UNDO_FILE;
    const uint8_t byte = static_cast<uint8_t>(lba);
    if (digestBytesDue_ > 0) {
      if (drive != record_.drive) return UNDO_NOT_UNDO_FILE;
      TakeDigestByte(byte);
      return UNDO_OK;
    }
    if (!naming_) {
      if (Find(drive) >= 0) return UNDO_NOT_UNDO_FILE;
      naming_ = true;
      namingDrive_ = drive;
      identity_.clear();
    } else if (drive != namingDrive_) {
      return UNDO_NOT_UNDO_FILE;
    }
    identity_.push_back(byte);
    if (identity_.size() > SIZE_BYTES &&
        identity_.size() == SIZE_BYTES + 1u + identity_[SIZE_BYTES]) {
      FinishDisk();
    }
    return UNDO_OK;
  }

  // A record of count sectors: its drive must have been named, the stream must be between
  // messages. The digests of what the operation wrote follow it.
  int Record(uint8_t drive, uint32_t lba, uint16_t count) {
    if (naming_ || digestBytesDue_ > 0 || Find(drive) < 0) return UNDO_NOT_UNDO_FILE;
    if (kind_ != UNDO_KIND_OPERATION) return UNDO_OK;
    record_ = {drive, lba, 0};
    digestBytesDue_ = 2u * count;
    return UNDO_OK;
  }

  // With check, a sector of a record against the drive's present contents: one that differs
  // must hold data the operation wrote there.
  void Compare(DriveInfo* d, uint32_t lba, const uint8_t* recorded) {
    if (!check_ || kind_ != UNDO_KIND_OPERATION) return;
    uint8_t present[SECTOR_SIZE];
    // A sector that cannot be read says nothing about which disk this is.
    if (d->ops->readLba(d, lba, 1, present) != 0) return;
    if (std::memcmp(present, recorded, SECTOR_SIZE) == 0) return;
    differing_.push_back(
        SectorKey(static_cast<uint8_t>(d->driveNumber), lba, SectorDigest(present)));
  }

  // At the end of the records: the stream must be whole. With check, the index in Disks() of a
  // disk that is not the drive now, or -1.
  int Finish(int* otherDisk) {
    if (naming_ || digestBytesDue_ > 0) return UNDO_NOT_UNDO_FILE;
    if (check_ && otherDisk_ < 0) {
      std::sort(written_.begin(), written_.end());
      for (uint64_t key : differing_) {
        if (std::binary_search(written_.begin(), written_.end(), key)) continue;
        otherDisk_ = Find(static_cast<uint8_t>(key >> 48));
        break;
      }
    }
    *otherDisk = otherDisk_;
    return UNDO_OK;
  }

 private:
  struct Written {
    uint8_t drive;
    uint32_t lba;
    uint32_t taken;  // digest bytes of the record read so far
  };

  int Find(uint8_t drive) const {
    for (size_t i = 0; i < disks_.size(); ++i) {
      if (disks_[i].drive == drive) return static_cast<int>(i);
    }
    return -1;
  }

  void FinishDisk() {
    uint64_t sectors = 0;
    for (int i = 0; i < SIZE_BYTES; ++i) sectors |= static_cast<uint64_t>(identity_[i]) << (8 * i);
    disks_.push_back(
        {namingDrive_, sectors, std::string(identity_.begin() + SIZE_BYTES + 1, identity_.end())});
    naming_ = false;
    if (check_ && otherDisk_ < 0 && HostDriveSectors(namingDrive_) != sectors) {
      otherDisk_ = static_cast<int>(disks_.size()) - 1;
    }
  }

  void TakeDigestByte(uint8_t byte) {
    --digestBytesDue_;
    if (record_.taken++ % 2 == 0) {
      digestLow_ = byte;
      return;
    }
    const uint16_t digest = static_cast<uint16_t>(digestLow_ | byte << 8);
    if (check_)
      written_.push_back(SectorKey(record_.drive, record_.lba + record_.taken / 2 - 1, digest));
  }

  uint8_t kind_;
  bool check_;
  std::vector<UndoDisk> disks_;
  bool naming_ = false;  // a drive's size and name are being read
  uint8_t namingDrive_ = 0;
  std::vector<uint8_t> identity_;
  Written record_ = {};
  uint32_t digestBytesDue_ = 0;
  uint8_t digestLow_ = 0;
  std::vector<uint64_t> written_;    // what the operation wrote, as sector keys
  std::vector<uint64_t> differing_;  // sectors that do not hold the recorded contents now
  int otherDisk_ = -1;
};

std::bitset<256> gs_Restored;  // the drives that a restore wrote to, by BIOS number

// The records from offset 53 on, with stream (null: the file has none) taking the stream's
// bytes.
int WalkRecords(std::FILE* f, Pass pass, DiskStream* stream) {
  if (FileSeek(f, UNDO_HEADER_SIZE, SEEK_SET) != 0) return UNDO_READ_ERROR;
  uint8_t head[UNDO_RECORD_HEADER_SIZE];
  while (FileRead(head, 1, sizeof head, f) == sizeof head) {
    uint32_t lba = ReadDword(head + 1);
    uint16_t count = ReadWord(head + 5);
    DriveInfo* d = nullptr;
    if (pass != Pass::NAMES) {
      d = RecordDrive(head[0], lba, count);
      if (d == nullptr) return UNDO_WRITE_FAILED;
    }
    if (stream != nullptr) {
      int result = count == 0 ? stream->Byte(head[0], lba) : stream->Record(head[0], lba, count);
      if (result != UNDO_OK) return result;
    }
    if (pass == Pass::NAMES) {
      if (FileSeek(f, static_cast<long>(count) * SECTOR_SIZE, SEEK_CUR) != 0)
        return UNDO_READ_ERROR;
      continue;
    }
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t sector[SECTOR_SIZE];
      if (FileRead(sector, 1, sizeof sector, f) != sizeof sector) return UNDO_READ_ERROR;
      if (stream != nullptr) stream->Compare(d, lba + i, sector);
      if (d->ops->writeLba(d, lba + i, 1, sector) != 0) return UNDO_WRITE_FAILED;
      gs_Restored.set(d->driveNumber & 0xFF);
    }
  }
  // A remainder shorter than a record header at the end of the file is ignored.
  return FileEof(f) ? UNDO_OK : UNDO_READ_ERROR;
}

// The header's words, and the kind of file it marks.
int ReadHeader(std::FILE* f, uint8_t* header, uint8_t* kind) {
  if (FileRead(header, 1, UNDO_HEADER_SIZE, f) != UNDO_HEADER_SIZE) return UNDO_READ_ERROR;
  if (ReadWord(header + SIGNATURE_OFFSET_IN_HEADER) != HEADER_SIGNATURE ||
      ReadWord(header + MARK_OFFSET) != HEADER_MARK ||
      ReadWord(header + FORMAT_OFFSET) < UNDO_FORMAT) {
    return UNDO_NOT_UNDO_FILE;
  }
  *kind = UNDO_KIND_PLAIN;
  if (std::memcmp(header + DISK_MARK_OFFSET, DISK_MARK, DISK_MARK_SIZE) != 0) return UNDO_OK;
  *kind = header[FILE_KIND_OFFSET];
  return *kind == UNDO_KIND_OPERATION || *kind == UNDO_KIND_BACKUP ? UNDO_OK : UNDO_NOT_UNDO_FILE;
}

int CheckAndApply(std::FILE* f, bool check, UndoDisk* otherDisk) {
  uint8_t header[UNDO_HEADER_SIZE];
  uint8_t kind;
  int result = ReadHeader(f, header, &kind);
  if (result != UNDO_OK) return result;
  uint8_t sum;
  result = SumFile(f, &sum);
  if (result != UNDO_OK) return result;
  if (sum != header[UNDO_CHECKSUM_OFFSET]) return UNDO_BAD_CHECKSUM;
  if (kind == UNDO_KIND_PLAIN) return WalkRecords(f, Pass::APPLY, nullptr);
  DiskStream stream(kind, check);
  result = WalkRecords(f, check ? Pass::CHECK : Pass::APPLY, &stream);
  int other;
  if (result == UNDO_OK) result = stream.Finish(&other);
  if (result != UNDO_OK || other < 0) return result;
  if (otherDisk != nullptr) *otherDisk = stream.Disks()[static_cast<size_t>(other)];
  return UNDO_OTHER_DISK;
}

}  // namespace

const UndoSink UNDO_RECORDER = {IsRecording, UndoRecord, Overlay};

uint8_t UndoChecksum(const uint8_t* bytes, size_t size, uint8_t sum) {
  for (size_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  return sum;
}

int IsRecording() {
  return gs_UndoFile != nullptr ? 1 : 0;
}

int UndoBegin(const char* name) {
  if (gs_UndoFile != nullptr) return -1;
  std::FILE* f = FileOpenToWrite(name, "wb+", &gs_File);
  if (f == nullptr) return -1;
  uint8_t header[UNDO_HEADER_SIZE] = {};
  std::memcpy(header, HEADER_TEXT, sizeof HEADER_TEXT);
  WriteWord(header + MARK_OFFSET, HEADER_MARK);
  WriteWord(header + SIGNATURE_OFFSET_IN_HEADER, HEADER_SIGNATURE);
  WriteWord(header + FORMAT_OFFSET, UNDO_FORMAT);
  header[KIND_OFFSET] = 0x01;
  gs_NamesDisks = CanNameDisks();
  gs_FileKind = UNDO_KIND_OPERATION;
  gs_Named.reset();
  if (gs_NamesDisks) {
    std::memcpy(header + DISK_MARK_OFFSET, DISK_MARK, DISK_MARK_SIZE);
    header[FILE_KIND_OFFSET] = gs_FileKind;
  }
  if (FileWrite(header, 1, sizeof header, f) != sizeof header) {
    FileClose(f);
    RemovePartialFile(name, gs_File);
    return -1;
  }
  gs_UndoFile = f;
  gs_Sum = 0xFF;
  gs_RecordingFailed = false;
  gs_SavedWriteEnabled = gs_WriteEnabled;
  gs_WriteEnabled = 0;
  return 0;
}

int UndoRecord(DriveInfo* d, uint32_t lba, uint32_t count, const void* data) {
  if (gs_UndoFile == nullptr) return -1;
  // The record's count field has 16 bits; a longer request could not be restored as recorded.
  if (count > 0xFFFF) {
    gs_RecordingFailed = true;
    return -1;
  }
  // Records of no sectors carry the disks' stream.
  if (gs_NamesDisks && count == 0) return 0;
  const uint8_t drive = static_cast<uint8_t>(d->driveNumber);
  if (gs_NamesDisks && !NameDisk(drive)) return -1;
  uint8_t record[UNDO_RECORD_HEADER_SIZE] = {drive,
                                             static_cast<uint8_t>(lba),
                                             static_cast<uint8_t>(lba >> 8),
                                             static_cast<uint8_t>(lba >> 16),
                                             static_cast<uint8_t>(lba >> 24),
                                             static_cast<uint8_t>(count),
                                             static_cast<uint8_t>(count >> 8)};
  if (!WriteRecorded(record, sizeof record)) return -1;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t contents[SECTOR_SIZE];
    gs_ReadingPresent = true;
    int status = d->ops->readLba(d, lba + i, 1, contents);
    gs_ReadingPresent = false;
    if (status != 0) {
      // The record announced more sectors than follow it: the file cannot be finished.
      gs_RecordingFailed = true;
      return -2;
    }
    if (!WriteRecorded(contents, sizeof contents)) return -1;
  }
  if (!ShadowWrite(drive, lba, count, data)) {
    gs_RecordingFailed = true;
    return -1;
  }
  if (!gs_NamesDisks || gs_FileKind != UNDO_KIND_OPERATION) return 0;
  const uint8_t* written = static_cast<const uint8_t*>(data);
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t digest = SectorDigest(written + i * SECTOR_SIZE);
    if (!WriteStreamByte(drive, static_cast<uint8_t>(digest)) ||
        !WriteStreamByte(drive, static_cast<uint8_t>(digest >> 8))) {
      return -1;
    }
  }
  return 0;
}

void UndoMarkBackup() {
  if (gs_UndoFile != nullptr) gs_FileKind = UNDO_KIND_BACKUP;
}

int UndoEnd() {
  if (gs_UndoFile == nullptr) return 0;
  int result = gs_RecordingFailed ? -1 : 0;
  if (gs_NamesDisks && (FileSeek(gs_UndoFile, FILE_KIND_OFFSET, SEEK_SET) != 0 ||
                        FilePutc(gs_FileKind, gs_UndoFile) == EOF)) {
    result = -1;
  }
  if (FileSeek(gs_UndoFile, UNDO_CHECKSUM_OFFSET, SEEK_SET) != 0 ||
      FilePutc(gs_Sum, gs_UndoFile) == EOF) {
    result = -1;
  }
  // The real operation follows at once: the file must be on stable storage before it starts.
  if (FileSync(gs_UndoFile) != 0) result = -1;
  if (FileClose(gs_UndoFile) != 0) result = -1;
  gs_UndoFile = nullptr;
  DropShadows();
  gs_WriteEnabled = gs_SavedWriteEnabled;
  return result;
}

void UndoRemoveFile(const char* name) {
  RemovePartialFile(name, gs_File);
}

int RecordUndoFile(const char* name, int (*operation)(void* argument), void* argument) {
  DriveWriteHold hold;
  if (UndoBegin(name) != 0) return -1;
  int operationResult = operation(argument);
  int endResult = UndoEnd();
  if (operationResult == 0 && endResult == 0) return 0;
  // Only a file this recording made is removed; UndoBegin removes its own on failure.
  UndoRemoveFile(name);
  return -1;
}

int BackupAllTables(void*) {
  UndoMarkBackup();
  for (int n = 1; n <= gs_HardDiskCount; ++n) {
    if (BackupDisk(HardDisk(n)) != 0) return -1;
  }
  return 0;
}

int UndoApply(const char* name, int anyDisk, UndoDisk* otherDisk) {
  std::FILE* f = FileOpen(name, "rb");
  if (f == nullptr) return UNDO_CANNOT_OPEN;
  int result = CheckAndApply(f, gs_WriteEnabled == 0 && !anyDisk, otherDisk);
  FileClose(f);
  return result;
}

int UndoRestore(const char* name, int anyDisk, UndoDisk* otherDisk) {
  // With a recording open the writes of the real run would only become records.
  if (IsRecording()) return UNDO_WRITE_FAILED;
  // A signal waits until the last record is written and synced.
  DriveWriteHold hold;
  uint16_t saved = gs_WriteEnabled;
  gs_WriteEnabled = 0;
  int result = UndoApply(name, anyDisk, otherDisk);
  gs_WriteEnabled = saved;
  if (result != UNDO_OK) return result;
  // The dry run has compared the drives; the real run only writes.
  gs_Restored.reset();
  result = UndoApply(name, 1);
  // The restored sectors may hold partition tables: the system is told of every drive written.
  for (int n = 1; n <= gs_HardDiskCount; ++n) {
    DriveInfo* d = HardDisk(n);
    if (gs_Restored.test(d->driveNumber & 0xFF)) NoteTableWritten(d, false);
  }
  return result;
}

int UndoReadDisks(const char* name, UndoDisks* disks) {
  disks->kind = UNDO_KIND_PLAIN;
  disks->disks.clear();
  std::FILE* f = FileOpen(name, "rb");
  if (f == nullptr) return UNDO_CANNOT_OPEN;
  uint8_t header[UNDO_HEADER_SIZE];
  int result = ReadHeader(f, header, &disks->kind);
  if (result == UNDO_OK && disks->kind != UNDO_KIND_PLAIN) {
    DiskStream stream(disks->kind, false);
    result = WalkRecords(f, Pass::NAMES, &stream);
    disks->disks = stream.Disks();
  }
  FileClose(f);
  return result;
}

int UndoErrorCode(int result) {
  switch (result) {
    case UNDO_CANNOT_OPEN:
      return 8;  // "cannot open or create the file"
    case UNDO_READ_ERROR:
    case UNDO_NOT_UNDO_FILE:
      return 10;  // "wrong content or incompatible version"
    case UNDO_BAD_CHECKSUM:
      return 16;
    default:
      return 17;  // a disk write failed
  }
}
