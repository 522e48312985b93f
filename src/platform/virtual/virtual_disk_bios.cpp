// INT 13h of the virtual PC: the classic CHS services and the extensions, answered from the
// drives' files through each drive's cache. A verify reads every sector it names, past the page
// cache where the drive allows it.
#include <algorithm>

#include "platform/pc.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_disk_internal.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_state.h"

namespace vpc {
namespace {

constexpr uint8_t STATUS_OK = 0x00;
constexpr uint8_t BAD_COMMAND = 0x01;  // also: no such drive, a count of 0
constexpr uint8_t WRITE_PROTECTED = 0x03;
constexpr uint8_t SECTOR_NOT_FOUND = 0x04;
constexpr uint8_t BAD_BUFFER = 0x09;  // a buffer the transfer cannot reach
constexpr uint8_t READ_ERROR = 0x10;
constexpr uint8_t WRITE_FAULT = 0xCC;

constexpr uint8_t EXTENSIONS_VERSION = 0x30;
constexpr uint16_t EXTENSIONS_FIXED_DISK_ACCESS = 0x0001;
constexpr uint16_t PARAMETERS_CHS_VALID = 0x0002;
constexpr uint16_t PARAMETERS_SIZE = 0x1A;
constexpr uint16_t PARAMETERS_SIZE_WITH_EDD = 0x1E;
constexpr uint8_t PACKET_SIZE = 0x10;

constexpr uint32_t VIDEO_FIRST = 0xA0000;
constexpr uint32_t VIDEO_END = 0xC0000;

enum class Access { READ, WRITE, VERIFY };

void Answer(RegisterBlock& regs, uint8_t status) {
  regs.ah = status;
  if (status == STATUS_OK) {
    regs.flags &= ~FLAG_CARRY;
  } else {
    regs.flags |= FLAG_CARRY;
  }
}

uint16_t Get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint64_t Get64(const uint8_t* p) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
  return value;
}
void Put(uint8_t* p, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The host memory behind `bytes` at p: a window onto the program's own memory, or physical
// memory that lies wholly outside the video model. Null when the virtual PC cannot reach it.
uint8_t* BufferAt(FarPtr p, uint32_t bytes) {
  uint8_t* host = HostAddress(p);
  bool window =
      p.segment >= WINDOW_SEGMENT_FIRST && p.segment < WINDOW_SEGMENT_FIRST + WINDOW_COUNT;
  if (host == nullptr || window) return host;
  uint32_t first = Physical(p);
  uint32_t end = first + bytes;
  bool video = HostAddress(MakeFar(VIDEO_FIRST >> 4, 0)) == nullptr;
  if (end > MEMORY_SIZE || (video && first < VIDEO_END && end > VIDEO_FIRST)) return nullptr;
  return host;
}

uint8_t FailureStatus(Access access) {
  return access == Access::WRITE ? WRITE_FAULT : READ_ERROR;
}

// The sectors moved through the drive's cache; a verify writes out what the cache holds and
// reads the medium, or the file where the drive allows no direct reads. `done` whole sectors moved.
uint8_t MoveSectors(VirtualDrive& d, Access access, uint64_t lba, uint32_t count, uint8_t* buffer,
                    uint32_t& done) {
  done = 0;
  if (count == 0) return STATUS_OK;
  if (access == Access::WRITE) {
    if (!CachedWrite(d, lba, count, buffer)) return WRITE_FAULT;
  } else if (access == Access::READ) {
    if (!CachedRead(d, lba, count, buffer)) return READ_ERROR;
  } else {
    SettleWrites(d);
    int64_t read =
        d.directFd >= 0 ? DirectRead(d, lba * DISK_SECTOR_SIZE, count * DISK_SECTOR_SIZE) : -1;
    if (read >= 0) {
      done = static_cast<uint32_t>(read / DISK_SECTOR_SIZE);
      return done == count ? STATUS_OK : READ_ERROR;
    }
    if (!ReadThrough(d, lba, count, gs_Pc.drives.verifyBuffer)) return READ_ERROR;
  }
  done = count;
  return STATUS_OK;
}

// Up to `count` sectors from lba, stopping at the end of the drive or the first failing sector.
uint8_t Transfer(VirtualDrive& d, Access access, uint64_t lba, uint32_t count, uint8_t* buffer,
                 uint32_t& done) {
  done = 0;
  if (access == Access::WRITE && d.readOnly) return WRITE_PROTECTED;
  if (access == Access::WRITE) {
    if (WriteFails(d, lba, count)) return WRITE_FAULT;
    d.written = true;
  }
  uint32_t present = static_cast<uint32_t>(
      lba < d.totalSectors ? std::min<uint64_t>(count, d.totalSectors - lba) : 0);
  uint32_t good = static_cast<uint32_t>(FirstFailure(d, lba, present));
  uint8_t status = MoveSectors(d, access, lba, good, buffer, done);
  if (status != STATUS_OK) return status;
  if (good < present) return FailureStatus(access);
  return present < count ? SECTOR_NOT_FOUND : STATUS_OK;
}

// Functions 02h-04h: AL sectors at CH/CL/DH into or from ES:BX; AL answers the sectors moved.
void ChsTransfer(RegisterBlock& regs, const SegmentBlock& sregs, VirtualDrive* d, Access access) {
  uint32_t count = regs.al;
  regs.al = 0;
  if (d == nullptr || count == 0) return Answer(regs, BAD_COMMAND);
  uint32_t sector = regs.cl & 0x3Fu;
  uint32_t cylinder = regs.ch | (regs.cl & 0xC0u) << 2;
  uint32_t head = regs.dh;
  if (sector == 0 || sector > d->sectorsPerTrack || head >= d->heads ||
      cylinder >= d->chsCylinders) {
    return Answer(regs, SECTOR_NOT_FOUND);
  }
  uint8_t* buffer = nullptr;
  if (access != Access::VERIFY) {
    buffer = BufferAt(MakeFar(sregs.es, regs.bx), count * DISK_SECTOR_SIZE);
    if (buffer == nullptr) return Answer(regs, BAD_BUFFER);
  }
  uint64_t lba = (uint64_t{cylinder} * d->heads + head) * d->sectorsPerTrack + sector - 1;
  uint32_t done = 0;
  uint8_t status = Transfer(*d, access, lba, count, buffer, done);
  regs.al = static_cast<uint8_t>(done);
  Answer(regs, status);
}

bool HasExtensions(const VirtualDrive* d) {
  return d != nullptr && !d->floppy && d->extensions;
}

// Functions 42h-44h and 47h: the disk address packet at DS:SI; its count answers the sectors moved.
void ExtendedTransfer(RegisterBlock& regs, const SegmentBlock& sregs, VirtualDrive* d,
                      Access access, bool seekOnly) {
  if (!HasExtensions(d)) return Answer(regs, BAD_COMMAND);
  uint8_t* packet = BufferAt(MakeFar(sregs.ds, regs.si), PACKET_SIZE);
  if (packet == nullptr) return Answer(regs, BAD_BUFFER);
  if (packet[0] < PACKET_SIZE) return Answer(regs, BAD_COMMAND);
  uint64_t lba = Get64(packet + 8);
  if (seekOnly) return Answer(regs, lba < d->totalSectors ? STATUS_OK : SECTOR_NOT_FOUND);
  uint32_t count = packet[2];
  packet[2] = 0;
  if (count == 0) return Answer(regs, BAD_COMMAND);
  uint8_t* buffer = nullptr;
  if (access != Access::VERIFY) {
    buffer = BufferAt(MakeFar(Get16(packet + 6), Get16(packet + 4)), count * DISK_SECTOR_SIZE);
    if (buffer == nullptr) return Answer(regs, BAD_BUFFER);
  }
  uint32_t done = 0;
  uint8_t status = Transfer(*d, access, lba, count, buffer, done);
  packet[2] = static_cast<uint8_t>(done);
  Answer(regs, status);
}

// Function 08h. A BIOS without floppy drives answers drive 00h with all zeros and no error, so
// that the drive count it returns is 0.
void DriveParameters(RegisterBlock& regs, SegmentBlock& sregs, const VirtualDrive* d) {
  if (regs.dl == 0x00 && FloppyCount() == 0) {
    regs.ax = regs.bx = regs.cx = regs.dx = regs.di = 0;
    sregs.es = 0;
    return Answer(regs, STATUS_OK);
  }
  if (d == nullptr) return Answer(regs, BAD_COMMAND);
  uint32_t lastCylinder = std::min<uint32_t>(d->chsCylinders, 1024) - 1;
  regs.al = 0;
  regs.ch = static_cast<uint8_t>(lastCylinder);
  regs.cl = static_cast<uint8_t>(d->sectorsPerTrack | (lastCylinder >> 2 & 0xC0));
  regs.dh = static_cast<uint8_t>(d->heads - 1);
  if (d->floppy) {
    FarPtr table = FloppyTableAddress(regs.dl);
    regs.bx = d->floppyType;
    regs.dl = static_cast<uint8_t>(FloppyCount());
    regs.di = table.offset;
    sregs.es = table.segment;
  } else {
    regs.dl = static_cast<uint8_t>(HardDiskCount());
  }
  Answer(regs, STATUS_OK);
}

// Function 15h answers the drive's type in AH, never an error: 00h is "no such drive".
void DiskType(RegisterBlock& regs, const VirtualDrive* d) {
  Answer(regs, STATUS_OK);
  if (d == nullptr) return;
  if (d->floppy) {
    regs.ah = d->floppyType == 0x01 ? 0x01 : 0x02;  // 360K drives have no change line
    return;
  }
  uint32_t sectors = static_cast<uint32_t>(std::min<uint64_t>(d->totalSectors, UINT32_MAX));
  regs.ah = 0x03;
  regs.cx = static_cast<uint16_t>(sectors >> 16);
  regs.dx = static_cast<uint16_t>(sectors);
}

void CheckExtensions(RegisterBlock& regs, const VirtualDrive* d) {
  if (!HasExtensions(d) || regs.bx != 0x55AA) return Answer(regs, BAD_COMMAND);
  Answer(regs, STATUS_OK);
  regs.ah = EXTENSIONS_VERSION;
  regs.bx = 0xAA55;
  regs.cx = EXTENSIONS_FIXED_DISK_ACCESS;
}

// Function 48h: the result buffer at DS:SI, whose first word gives its size.
void ExtendedParameters(RegisterBlock& regs, const SegmentBlock& sregs, const VirtualDrive* d) {
  if (!HasExtensions(d)) return Answer(regs, BAD_COMMAND);
  FarPtr at = MakeFar(sregs.ds, regs.si);
  uint8_t* size = BufferAt(at, 2);
  if (size == nullptr) return Answer(regs, BAD_BUFFER);
  uint16_t filled =
      Get16(size) >= PARAMETERS_SIZE_WITH_EDD ? PARAMETERS_SIZE_WITH_EDD : PARAMETERS_SIZE;
  if (Get16(size) < PARAMETERS_SIZE) return Answer(regs, BAD_COMMAND);
  uint8_t* result = BufferAt(at, filled);
  if (result == nullptr) return Answer(regs, BAD_BUFFER);
  Put(result + 0, filled, 2);
  Put(result + 2, PARAMETERS_CHS_VALID, 2);
  Put(result + 4, d->cylinders, 4);
  Put(result + 8, d->heads, 4);
  Put(result + 12, d->sectorsPerTrack, 4);
  Put(result + 16, d->totalSectors, 8);
  Put(result + 24, DISK_SECTOR_SIZE, 2);
  if (filled == PARAMETERS_SIZE_WITH_EDD) Put(result + 26, 0xFFFFFFFF, 4);  // no EDD table
  Answer(regs, STATUS_OK);
}

void DiskInterrupt(RegisterBlock& regs, SegmentBlock& sregs) {
  VirtualDrive* d = FindDrive(regs.dl);
  uint8_t function = regs.ah;
  if (d != nullptr) ++d->calls[function];
  switch (function) {
    case 0x00:
      return Answer(regs, d != nullptr ? STATUS_OK : BAD_COMMAND);
    case 0x02:
      return ChsTransfer(regs, sregs, d, Access::READ);
    case 0x03:
      return ChsTransfer(regs, sregs, d, Access::WRITE);
    case 0x04:
      return ChsTransfer(regs, sregs, d, Access::VERIFY);
    case 0x08:
      return DriveParameters(regs, sregs, d);
    case 0x15:
      return DiskType(regs, d);
    case 0x41:
      return CheckExtensions(regs, d);
    case 0x42:
      return ExtendedTransfer(regs, sregs, d, Access::READ, false);
    case 0x43:
      return ExtendedTransfer(regs, sregs, d, Access::WRITE, false);
    case 0x44:
      return ExtendedTransfer(regs, sregs, d, Access::VERIFY, false);
    case 0x47:
      return ExtendedTransfer(regs, sregs, d, Access::VERIFY, true);
    case 0x48:
      return ExtendedParameters(regs, sregs, d);
    default:
      return Answer(regs, BAD_COMMAND);
  }
}

}  // namespace

void InstallDiskBios() {
  InstallHandler(0x13, DiskInterrupt);
}

}  // namespace vpc
