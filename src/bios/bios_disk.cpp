/*
 * Issues INT 13h disk services by filling a RegisterBlock, calling CallInterrupt and handing back
 * AH, or the whole register block for the parameter query. Buffers are passed as segment and
 * offset from FarOf: in ES:BX for CHS calls, in DS:SI for the extensions, which share
 * CallWithBlock. No state is kept between calls.
 */
#include "bios/bios_disk.h"

uint8_t BiosDiskReset(uint8_t drive) {
  RegisterBlock regs = {};
  regs.ah = 0x00;
  regs.dl = drive;
  CallInterrupt(0x13, &regs, nullptr);
  return regs.ah;
}

void BiosDiskParameters(uint8_t drive, RegisterBlock* regs) {
  *regs = RegisterBlock{};
  regs->ah = 0x08;
  regs->dl = drive;
  CallInterrupt(0x13, regs, nullptr);
}

uint8_t BiosDiskChs(uint8_t function, uint8_t drive, uint16_t head, uint16_t cylinder,
                    uint16_t sector, uint8_t count, void* buffer) {
  RegisterBlock regs = {};
  SegmentBlock sregs;
  SnapSegments(&sregs);
  FarPtr address = FarOf(buffer);
  regs.ah = function;
  regs.al = count;
  regs.ch = static_cast<uint8_t>(cylinder);
  // Cylinder 0x123 with sector 5 gives CH 0x23 and CL 0x45. Only 10 cylinder bits fit, so callers
  // must keep cylinder below 1024.
  regs.cl = static_cast<uint8_t>((sector & 0x3F) | ((cylinder >> 2) & 0xC0));
  regs.dh = static_cast<uint8_t>(head);
  regs.dl = drive;
  regs.bx = address.offset;
  sregs.es = address.segment;
  CallInterrupt(0x13, &regs, &sregs);
  // The buffer must hold 4 bytes here; it is left alone when the BIOS reports an error.
  if (function == 0x08 && regs.ah == 0) {
    uint16_t* words = static_cast<uint16_t*>(buffer);
    words[0] = regs.cx;
    words[1] = regs.dx;
  }
  return regs.ah;
}

namespace {

// The INT 13h extensions' disk address packet.
struct __attribute__((packed)) DiskAddressPacket {
  uint8_t size;
  uint8_t reserved;
  uint8_t count;
  uint8_t reserved2;
  uint16_t bufferOffset;
  uint16_t bufferSegment;
  uint32_t lbaLow;
  uint32_t lbaHigh;
};
// The layout is fixed by the BIOS interface, so packing must hold and no field may change size.
static_assert(sizeof(DiskAddressPacket) == 16, "the BIOS reads 16 bytes");

// INT 13h with AH = function, AL = 0, DL = drive and DS:SI = block, as the extensions take their
// packet and their result buffer. The BIOS status (AH).
uint8_t CallWithBlock(uint8_t function, uint8_t drive, void* block) {
  RegisterBlock regs = {};
  SegmentBlock sregs;
  SnapSegments(&sregs);
  FarPtr address = FarOf(block);
  regs.ah = function;
  regs.dl = drive;
  regs.si = address.offset;
  sregs.ds = address.segment;
  CallInterrupt(0x13, &regs, &sregs);
  return regs.ah;
}

}  // namespace

uint8_t BiosDiskExtended(uint8_t function, uint8_t drive, uint8_t count, uint32_t lba,
                         void* buffer) {
  DiskAddressPacket packet = {};
  FarPtr address = FarOf(buffer);
  packet.size = sizeof packet;
  packet.count = count;
  packet.bufferOffset = address.offset;
  packet.bufferSegment = address.segment;
  // lbaHigh stays 0 from the initializer, as lba has only 32 bits.
  packet.lbaLow = lba;
  // Setting bit 6 turns 02h into 42h and leaves 42h as it is, so either form may be passed.
  return CallWithBlock(static_cast<uint8_t>(function | 0x40), drive, &packet);
}

uint8_t BiosDiskExtendedParameters(uint8_t drive, void* buffer) {
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  bytes[0] = EXTENDED_PARAMETERS_SIZE;
  for (int i = 1; i < EXTENDED_PARAMETERS_SIZE; ++i) bytes[i] = 0;
  return CallWithBlock(0x48, drive, buffer);
}
