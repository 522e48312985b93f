#include "disk/drive_ops.h"

#include "bios/bios_disk.h"
#include "platform/pc.h"

const UndoSink* gs_UndoSink;
uint16_t gs_WriteEnabled = 1;

namespace {

constexpr uint8_t FUNCTION_READ = 2;
constexpr uint8_t FUNCTION_WRITE = 3;
constexpr uint8_t FUNCTION_VERIFY = 4;
constexpr uint8_t STATUS_BAD_COMMAND = 0x01;
constexpr uint8_t STATUS_WRITE_PROTECTED = 0x03;
constexpr uint8_t STATUS_SECTOR_NOT_FOUND = 0x04;

uint8_t ChsTransfer(uint8_t function, const DriveInfo* d, uint32_t head, uint32_t cylinder,
                    uint32_t sector, uint32_t count, void* buffer) {
  // The CHS service carries a 10-bit cylinder, an 8-bit head and a 6-bit sector: an address
  // beyond them would silently land on another sector, so it is refused as not found.
  if (cylinder > 1023 || head > 255 || sector > 63) return STATUS_SECTOR_NOT_FOUND;
  return BiosDiskChs(function, static_cast<uint8_t>(d->driveNumber), static_cast<uint16_t>(head),
                     static_cast<uint16_t>(cylinder), static_cast<uint16_t>(sector),
                     static_cast<uint8_t>(count), buffer);
}

int Open(DriveInfo* d) {
  return d == nullptr ? -1 : 0;
}
int Close(DriveInfo* d) {
  return d == nullptr ? -1 : 0;
}
int Reset(DriveInfo* d) {
  return BiosDiskReset(static_cast<uint8_t>(d->driveNumber));
}

// A drive that failed detection has no geometry to turn an LBA into an address with.
bool HasGeometry(const DriveInfo* d) {
  return d->sectorsPerCylinder != 0 && d->sectorsPerTrack != 0;
}

// Up to three attempts of one transfer, with a reset after each failure; 0 or the last BIOS
// status.
template <typename Attempt>
int Attempts(DriveInfo* d, Attempt attempt) {
  int status = 0;
  for (int i = 0; i < TRANSFER_ATTEMPTS; ++i) {
    status = attempt();
    if (status == 0) return 0;
    d->ops->reset(d);
  }
  return status;
}

uint8_t ExtendedTransfer(uint8_t function, const DriveInfo* d, uint32_t lba, uint32_t count,
                         void* buffer) {
  return BiosDiskExtended(function, static_cast<uint8_t>(d->driveNumber),
                          static_cast<uint8_t>(count), lba, buffer);
}

// A drive with the extensions is addressed by the LBA asked for, one without them by its CHS
// address.
int LbaTransfer(uint8_t function, DriveInfo* d, uint32_t lba, uint32_t count, void* buffer) {
  if (!HasGeometry(d)) return STATUS_BAD_COMMAND;
  if (d->flags & DRIVE_EXTENDED) {
    return Attempts(d, [&] { return ExtendedTransfer(function, d, lba, count, buffer); });
  }
  uint32_t cylinder, head, sector;
  LbaToChs(lba, &cylinder, &head, &sector, d);
  return TransferSectors(function, d, head, cylinder, sector, count, buffer);
}

// A read while a recording is open sees what the recorded writes would have written.
int Overlaid(int status, DriveInfo* d, uint32_t lba, uint32_t count, void* buffer) {
  if (status == 0 && UndoRecording() && gs_UndoSink->overlay != nullptr) {
    gs_UndoSink->overlay(d, lba, count, buffer);
  }
  return status;
}

int ReadLba(DriveInfo* d, uint32_t lba, uint32_t count, void* buffer) {
  return Overlaid(LbaTransfer(FUNCTION_READ, d, lba, count, buffer), d, lba, count, buffer);
}

int VerifyLba(DriveInfo* d, uint32_t lba, uint32_t count, void* buffer) {
  return LbaTransfer(FUNCTION_VERIFY, d, lba, count, buffer);
}

// Keeps in the drive's flags whether the write that ended with status was refused as
// write-protected, so that a failure can be told as what it is.
int NoteWrite(DriveInfo* d, int status) {
  if (status == STATUS_WRITE_PROTECTED) {
    d->flags |= DRIVE_WRITE_PROTECTED;
  } else {
    d->flags &= ~DRIVE_WRITE_PROTECTED;
  }
  return status;
}

// The write gate (UndoSink) stands in front of both writes; the BIOS only reads a write's buffer.
int WriteLba(DriveInfo* d, uint32_t lba, uint32_t count, const void* buffer) {
  if (!HasGeometry(d)) return STATUS_BAD_COMMAND;
  if (UndoRecording()) return gs_UndoSink->record(d, lba, count, buffer);
  if (gs_WriteEnabled == 0) return 0;
  return NoteWrite(d, LbaTransfer(FUNCTION_WRITE, d, lba, count, const_cast<void*>(buffer)));
}

int WriteChs(DriveInfo* d, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
             const void* buffer) {
  if (UndoRecording()) {
    return gs_UndoSink->record(d, ChsToLba(cylinder, head, sector, d), count, buffer);
  }
  if (gs_WriteEnabled == 0) return 0;
  return NoteWrite(d, TransferSectors(FUNCTION_WRITE, d, head, cylinder, sector, count,
                                      const_cast<void*>(buffer)));
}

int ReadChs(DriveInfo* d, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
            void* buffer) {
  return Overlaid(TransferSectors(FUNCTION_READ, d, head, cylinder, sector, count, buffer), d,
                  ChsToLba(cylinder, head, sector, d), count, buffer);
}

int VerifyChs(DriveInfo* d, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
              void* buffer) {
  return TransferSectors(FUNCTION_VERIFY, d, head, cylinder, sector, count, buffer);
}

}  // namespace

const DriveOps gs_DriveOps = {Open,     Close,     Reset,   DetectDrive, ReadLba,
                              WriteLba, VerifyLba, ReadChs, WriteChs,    VerifyChs};

bool UndoRecording() {
  return gs_UndoSink != nullptr && gs_UndoSink->isRecording();
}

int TransferSectors(uint8_t function, DriveInfo* d, uint32_t head, uint32_t cylinder,
                    uint32_t sector, uint32_t count, void* buffer) {
  if (d->flags & DRIVE_EXTENDED) {
    const uint32_t lba = ChsToLba(cylinder, head, sector, d);
    return Attempts(d, [&] { return ExtendedTransfer(function, d, lba, count, buffer); });
  }
  return Attempts(d,
                  [&] { return ChsTransfer(function, d, head, cylinder, sector, count, buffer); });
}

int ReadSectors(uint32_t lba, uint32_t count, void* buffer) {
  return gs_WorkDrive->ops->readLba(gs_WorkDrive, lba, count, buffer);
}

int WriteSectors(uint32_t lba, uint32_t count, const void* buffer) {
  return gs_WorkDrive->ops->writeLba(gs_WorkDrive, lba, count, buffer);
}

int ReadSectorsChs(uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                   void* buffer) {
  return gs_WorkDrive->ops->readChs(gs_WorkDrive, head, cylinder, sector, count, buffer);
}

int WriteSectorsChs(uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                    const void* buffer) {
  return gs_WorkDrive->ops->writeChs(gs_WorkDrive, head, cylinder, sector, count, buffer);
}

int VerifySectorsChs(uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                     void* buffer) {
  return gs_WorkDrive->ops->verifyChs(gs_WorkDrive, head, cylinder, sector, count, buffer);
}

int FlushDrive(DriveInfo* d) {
  if (d == nullptr) return STATUS_BAD_COMMAND;
  return FlushDisk(static_cast<uint8_t>(d->driveNumber));
}

int ResetWorkDrive() {
  return gs_WorkDrive->ops->reset(gs_WorkDrive);
}
