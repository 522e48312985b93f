#include "platform/virtual/virtual_swap_filter.h"

#include "platform/pc.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_state.h"

namespace vpc {
namespace {

uint8_t Exchanged(uint8_t drive) {
  if (!gs_Pc.swapFilter.on) return drive;
  if (drive == 0x80) return gs_Pc.swapFilter.other;
  if (drive == gs_Pc.swapFilter.other) return 0x80;
  return drive;
}

void Filter(RegisterBlock& regs, SegmentBlock& sregs) {
  if (regs.ah == 0xD0) {
    gs_Pc.swapFilter.controls.push_back(regs.al);
    if (regs.al == 0xFE) {
      regs.ax = gs_Pc.swapFilter.on ? 1 : 0;
    } else if (regs.al == 0xFF) {
      SetVector(0x13, gs_Pc.swapFilter.bios);
      regs.ah = 0;
    } else {
      gs_Pc.swapFilter.on = regs.al != 0;
      regs.ah = 0;
    }
    regs.flags &= static_cast<uint16_t>(~FLAG_CARRY);
    return;
  }
  // Functions 08h and 15h answer in DL (the count of drives, the low byte of the sector
  // count): that is not a drive number to exchange.
  bool answersInDl = regs.ah == 0x08 || regs.ah == 0x15;
  regs.dl = Exchanged(regs.dl);
  CallHandler(gs_Pc.swapFilter.bios, &regs, &sregs);
  if (!answersInDl) regs.dl = Exchanged(regs.dl);
}

}  // namespace

void InstallSwapFilter(uint8_t drive, bool on) {
  gs_Pc.swapFilter.bios = GetVector(0x13);
  gs_Pc.swapFilter.other = drive;
  gs_Pc.swapFilter.on = on;
  gs_Pc.swapFilter.controls.clear();
  InstallHandler(0x13, Filter);
}

bool SwapFilterOn() {
  return gs_Pc.swapFilter.on;
}

const std::vector<uint8_t>& SwapFilterControls() {
  return gs_Pc.swapFilter.controls;
}

}  // namespace vpc
