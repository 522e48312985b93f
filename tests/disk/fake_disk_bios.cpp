/*
 * Answers INT 13h from drives and sectors held in memory. The static Handler forwards each
 * interrupt to the current instance, whose Answer logs the call, decodes the registers and passes
 * reads, writes and verifies on to Transfer. CHS and extended calls are reduced to the same LBA,
 * count and buffer first, so failures and sector contents behave alike for both.
 */
#include "disk/fake_disk_bios.h"

#include <cstring>

#include "platform/pc.h"
#include "platform/virtual/virtual_pc.h"

namespace {

// The handler has no object of its own, so the instance built last receives the calls. Destroying
// any instance clears this, even if an older one is still alive.
FakeDiskBios* gs_Current;

uint32_t Dword(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void Fail(RegisterBlock& regs, uint8_t status) {
  regs.ah = status;
  regs.flags |= FLAG_CARRY;
}

}  // namespace

FakeDiskBios::FakeDiskBios() {
  vpc::Reset();
  gs_Current = this;
  vpc::InstallHandler(0x13, Handler);
}

FakeDiskBios::~FakeDiskBios() {
  gs_Current = nullptr;
}

void FakeDiskBios::AddDrive(const FakeDrive& drive) {
  drives_.push_back(drive);
}

void FakeDiskBios::Handler(RegisterBlock& regs, SegmentBlock& sregs) {
  gs_Current->Answer(regs, sregs);
}

const FakeDrive* FakeDiskBios::Find(uint8_t number) const {
  for (const FakeDrive& d : drives_) {
    if (d.number == number) return &d;
  }
  return nullptr;
}

// A sector comes into being when first touched, filled with zeros, and no capacity is checked. Map
// references stay valid while other sectors are added.
std::vector<uint8_t>& FakeDiskBios::Sector(uint8_t drive, uint32_t lba) {
  std::vector<uint8_t>& s = sectors_[{drive, lba}];
  s.resize(512);
  return s;
}

std::vector<FakeCall> FakeDiskBios::Transfers(uint8_t function) const {
  std::vector<FakeCall> found;
  for (const FakeCall& c : calls_) {
    // Dropping bit 0x40 lets function 3 match both 03h and 43h. The parameter calls 08h and 48h
    // are left out.
    if ((c.function & ~0x40) == function && c.function != 0x08 && c.function != 0x48) {
      found.push_back(c);
    }
  }
  return found;
}

int FakeDiskBios::CountOf(uint8_t function) const {
  int n = 0;
  for (const FakeCall& c : calls_) n += c.function == function;
  return n;
}

uint8_t FakeDiskBios::Transfer(uint8_t function, uint8_t drive, uint32_t lba, uint32_t count,
                               uint8_t* buffer) {
  // Scripted failures are used up before bad sectors are looked at, one for each try, verifies
  // included.
  if (failTimes_ > 0) {
    --failTimes_;
    return failStatus_;
  }
  // The whole range is checked before any data moves, so a failed transfer changes nothing. Bad
  // sectors are keyed by LBA alone and apply to every drive.
  for (uint32_t i = 0; i < count; ++i) {
    auto bad = bad_.find(lba + i);
    if (bad != bad_.end()) return bad->second;
  }
  for (uint32_t i = 0; i < count; ++i) {
    std::vector<uint8_t>& s = Sector(drive, lba + i);
    if (function == 2) std::memcpy(buffer + i * 512, s.data(), 512);
    if (function == 3) std::memcpy(s.data(), buffer + i * 512, 512);
  }
  return 0;
}

void FakeDiskBios::Answer(RegisterBlock& regs, SegmentBlock& sregs) {
  uint8_t function = regs.ah;
  uint8_t number = regs.dl;
  const FakeDrive* d = Find(number);
  // Logged before any check, so refused calls count too; their LBA and count stay 0 unless the
  // address was decoded.
  calls_.push_back({function, number, 0, 0});
  if (function == 0x00) {
    regs.ah = 0;
    return;
  }
  if (function == 0x08) {
    uint8_t firstOfKind = number & 0x80;
    int sameKind = 0;
    for (const FakeDrive& each : drives_) sameKind += (each.number & 0x80) == firstOfKind;
    if (d == nullptr || !d->answersParameters) {
      // A BIOS still counts the drives of the kind asked for in DL.
      if (d == nullptr && sameKind > 0 && (number & 0x7F) == 0) {
        regs.dl = static_cast<uint8_t>(sameKind);
        regs.ah = 0;
        return;
      }
      return Fail(regs, 0x01);
    }
    // CH takes the low eight cylinder bits and CL's top two bits the rest. 500 cylinders of 63
    // sectors: 499 is 0x1F3, so CH is 0xF3 and CL is 0x40 | 0x3F = 0x7F.
    uint16_t lastCylinder = static_cast<uint16_t>(d->cylinders - 1);
    regs.ch = static_cast<uint8_t>(lastCylinder);
    regs.cl = static_cast<uint8_t>((d->sectorsPerTrack & 0x3F) | ((lastCylinder >> 2) & 0xC0));
    regs.dh = static_cast<uint8_t>(d->heads - 1);
    regs.dl = static_cast<uint8_t>(sameKind);
    regs.ah = 0;
    return;
  }
  if (d == nullptr) return Fail(regs, 0x01);
  if (function == 0x41) {
    if (!d->extensions || regs.bx != 0x55AA) return Fail(regs, 0x01);
    regs.bx = 0xAA55;
    regs.cx = d->extensionBits;
    regs.ah = 0x30;
    return;
  }
  if (function == 0x48) {
    if (d->parametersFail) return Fail(regs, 0x01);
    uint8_t* result = vpc::HostAddress(MakeFar(sregs.ds, regs.si));
    // Widened to 64 bits before multiplying; the default drive yields 100 * 16 * 63 = 100800.
    uint64_t total = d->totalSectors != 0 ? d->totalSectors
                                          : uint64_t{d->cylinders} * d->heads * d->sectorsPerTrack;
    std::memcpy(result + 16, &total, 8);
    regs.ah = 0;
    return;
  }
  // Folds 42h-44h onto 02h-04h: read, write and verify.
  uint8_t base = function & ~0x40;
  if (base < 2 || base > 4) return Fail(regs, 0x01);
  uint32_t lba, count;
  uint8_t* buffer;
  if (function & 0x40) {
    uint8_t* packet = vpc::HostAddress(MakeFar(sregs.ds, regs.si));
    count = packet[2];
    buffer = vpc::HostAddress(MakeFar(packet[7] << 8 | packet[6], packet[5] << 8 | packet[4]));
    // Only the low 32 bits of the packet's LBA are used.
    lba = Dword(packet + 8);
  } else {
    // Undoes the packing of function 08h: CH 0xF3 with CL 0x7F gives 0x100 | 0xF3 = 499. Sectors
    // count from 1, hence the minus one in the LBA.
    uint32_t cylinder = regs.ch | (regs.cl & 0xC0) << 2;
    uint32_t sector = regs.cl & 0x3F;
    lba = (cylinder * d->heads + regs.dh) * d->sectorsPerTrack + sector - 1;
    count = regs.al;
    buffer = vpc::HostAddress(MakeFar(sregs.es, regs.bx));
  }
  // Recorded before the transfer, so that a failed try still shows where it was aimed.
  calls_.back().lba = lba;
  calls_.back().count = count;
  uint8_t status = Transfer(base, number, lba, count, buffer);
  if (status != 0) return Fail(regs, status);
  regs.ah = 0;
  regs.al = static_cast<uint8_t>(count);
}
