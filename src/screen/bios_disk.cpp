/*
 * Each function fills a register block, makes one INT 13h call and returns AH, without retrying or
 * resetting after an error.
 */
#include "screen/bios_disk.h"

uint8_t BiosDiskReset(uint8_t drive) {
  RegisterBlock regs = {};
  regs.ah = 0x00;
  regs.dl = drive;
  CallInterrupt(0x13, &regs, nullptr);
  return regs.ah;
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
  // Cylinder 677 (2A5h) with sector 5 gives CH = A5h and CL = 85h.
  regs.cl = static_cast<uint8_t>((sector & 0x3F) | ((cylinder >> 2) & 0xC0));
  regs.dh = static_cast<uint8_t>(head);
  regs.dl = drive;
  regs.bx = address.offset;
  sregs.es = address.segment;
  CallInterrupt(0x13, &regs, &sregs);
  // Only a successful 08h writes here; the buffer needs at least 4 bytes.
  if (function == 0x08 && regs.ah == 0) {
    uint16_t* words = static_cast<uint16_t*>(buffer);
    words[0] = regs.cx;
    words[1] = regs.dx;
  }
  return regs.ah;
}
