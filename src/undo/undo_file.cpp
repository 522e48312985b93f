#include "undo/undo_file.h"

#include <cstring>

#include "disk/byte_fields.h"
#include "dos/dos_files.h"
#include "partition/partition_list.h"

std::FILE* gs_UndoFile;

namespace {

constexpr char HEADER_TEXT[] = "Korvana UndoFile";
constexpr uint16_t HEADER_MARK = 0x2345;
constexpr uint16_t HEADER_SIGNATURE = 0xAA55;
constexpr int MARK_OFFSET = 17;
constexpr int SIGNATURE_OFFSET_IN_HEADER = 19;
constexpr int FORMAT_OFFSET = 21;
constexpr int KIND_OFFSET = 23;

// The recording in progress.
uint16_t s_SavedWriteEnabled;
uint8_t s_Sum;       // 255 plus every byte written behind the header so far
bool s_WriteFailed;  // a write of the recording went wrong: the file is no good
WrittenFile s_File;  // the file of the recording open now or last ended

// Writes bytes behind the header and adds to the checksum the bytes that really went out.
bool WriteRecorded(const void* bytes, size_t size) {
  size_t written = FileWrite(bytes, 1, size, gs_UndoFile);
  s_Sum = UndoChecksum(static_cast<const uint8_t*>(bytes), written, s_Sum);
  if (written == size) return true;
  s_WriteFailed = true;
  return false;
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

int ApplyRecords(std::FILE* f) {
  if (FileSeek(f, UNDO_HEADER_SIZE, SEEK_SET) != 0) return UNDO_READ_ERROR;
  uint8_t head[UNDO_RECORD_HEADER_SIZE];
  size_t got;
  while ((got = FileRead(head, 1, sizeof head, f)) == sizeof head) {
    uint32_t lba = ReadDword(head + 1);
    uint16_t count = ReadWord(head + 5);
    DriveInfo* d = RecordDrive(head[0], lba, count);
    if (d == nullptr) return UNDO_WRITE_FAILED;
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t sector[SECTOR_SIZE];
      if (FileRead(sector, 1, sizeof sector, f) != sizeof sector) return UNDO_READ_ERROR;
      if (d->ops->writeLba(d, lba + i, 1, sector) != 0) return UNDO_WRITE_FAILED;
    }
  }
  // A remainder shorter than a record header at the end of the file is ignored.
  return FileEof(f) ? UNDO_OK : UNDO_READ_ERROR;
}

int CheckAndApply(std::FILE* f) {
  uint8_t header[UNDO_HEADER_SIZE];
  if (FileRead(header, 1, sizeof header, f) != sizeof header) return UNDO_READ_ERROR;
  if (ReadWord(header + SIGNATURE_OFFSET_IN_HEADER) != HEADER_SIGNATURE ||
      ReadWord(header + MARK_OFFSET) != HEADER_MARK ||
      ReadWord(header + FORMAT_OFFSET) < UNDO_FORMAT) {
    return UNDO_NOT_UNDO_FILE;
  }
  uint8_t sum;
  int result = SumFile(f, &sum);
  if (result != UNDO_OK) return result;
  if (sum != header[UNDO_CHECKSUM_OFFSET]) return UNDO_BAD_CHECKSUM;
  return ApplyRecords(f);
}

}  // namespace

const UndoSink UNDO_RECORDER = {IsRecording, UndoRecord};

uint8_t UndoChecksum(const uint8_t* bytes, size_t size, uint8_t sum) {
  for (size_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  return sum;
}

int IsRecording() {
  return gs_UndoFile != nullptr ? 1 : 0;
}

int UndoBegin(const char* name) {
  if (gs_UndoFile != nullptr) return -1;
  std::FILE* f = FileOpenToWrite(name, "wb+", &s_File);
  if (f == nullptr) return -1;
  uint8_t header[UNDO_HEADER_SIZE] = {};
  std::memcpy(header, HEADER_TEXT, sizeof HEADER_TEXT);
  WriteWord(header + MARK_OFFSET, HEADER_MARK);
  WriteWord(header + SIGNATURE_OFFSET_IN_HEADER, HEADER_SIGNATURE);
  WriteWord(header + FORMAT_OFFSET, UNDO_FORMAT);
  header[KIND_OFFSET] = 0x01;
  if (FileWrite(header, 1, sizeof header, f) != sizeof header) {
    FileClose(f);
    RemovePartialFile(name, s_File);
    return -1;
  }
  gs_UndoFile = f;
  s_Sum = 0xFF;
  s_WriteFailed = false;
  s_SavedWriteEnabled = gs_WriteEnabled;
  gs_WriteEnabled = 0;
  return 0;
}

int UndoRecord(DriveInfo* d, uint32_t cylinder, uint32_t head, uint32_t sector, uint32_t count) {
  if (gs_UndoFile == nullptr) return -1;
  // The record's count field has 16 bits; a longer request could not be restored as recorded.
  if (count > 0xFFFF) {
    s_WriteFailed = true;
    return -1;
  }
  uint32_t lba = ChsToLba(cylinder, head, sector, d);
  uint8_t record[UNDO_RECORD_HEADER_SIZE] = {
      static_cast<uint8_t>(d->driveNumber), static_cast<uint8_t>(lba),
      static_cast<uint8_t>(lba >> 8),       static_cast<uint8_t>(lba >> 16),
      static_cast<uint8_t>(lba >> 24),      static_cast<uint8_t>(count),
      static_cast<uint8_t>(count >> 8)};
  if (!WriteRecorded(record, sizeof record)) return -1;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t contents[SECTOR_SIZE];
    if (d->ops->readLba(d, lba + i, 1, contents) != 0) {
      // The record announced more sectors than follow it: the file cannot be finished.
      s_WriteFailed = true;
      return -2;
    }
    if (!WriteRecorded(contents, sizeof contents)) return -1;
  }
  return 0;
}

int UndoEnd() {
  if (gs_UndoFile == nullptr) return 0;
  int result = s_WriteFailed ? -1 : 0;
  if (FileSeek(gs_UndoFile, UNDO_CHECKSUM_OFFSET, SEEK_SET) != 0 ||
      FilePutc(s_Sum, gs_UndoFile) == EOF) {
    result = -1;
  }
  // The real operation follows at once: the file must be on stable storage before it starts.
  if (FileSync(gs_UndoFile) != 0) result = -1;
  if (FileClose(gs_UndoFile) != 0) result = -1;
  gs_UndoFile = nullptr;
  gs_WriteEnabled = s_SavedWriteEnabled;
  return result;
}

void UndoRemoveFile(const char* name) {
  RemovePartialFile(name, s_File);
}

int BackupAllTables(void*) {
  for (int n = 1; n <= gs_HardDiskCount; ++n) {
    if (BackupDisk(HardDisk(n)) != 0) return -1;
  }
  return 0;
}

int UndoApply(const char* name) {
  std::FILE* f = FileOpen(name, "rb");
  if (f == nullptr) return UNDO_CANNOT_OPEN;
  int result = CheckAndApply(f);
  FileClose(f);
  return result;
}

int UndoRestore(const char* name) {
  // With a recording open the writes of the real run would only become records.
  if (IsRecording()) return UNDO_WRITE_FAILED;
  uint16_t saved = gs_WriteEnabled;
  gs_WriteEnabled = 0;
  int result = UndoApply(name);
  gs_WriteEnabled = saved;
  if (result != UNDO_OK) return result;
  return UndoApply(name);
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
