#include "platform/virtual/virtual_swap_filter.h"

#include "platform/pc.h"
#include "platform/virtual/virtual_pc.h"

namespace vpc {
namespace {

FarPtr gs_Bios;
uint8_t gs_Other;
bool gs_On;
std::vector<uint8_t> gs_Controls;

uint8_t Exchanged(uint8_t drive) {
  if (!gs_On) return drive;
  if (drive == 0x80) return gs_Other;
  if (drive == gs_Other) return 0x80;
  return drive;
}

void Filter(RegisterBlock& regs, SegmentBlock& sregs) {
  if (regs.ah == 0xD0) {
    gs_Controls.push_back(regs.al);
    if (regs.al == 0xFE) {
      regs.ax = gs_On ? 1 : 0;
    } else if (regs.al == 0xFF) {
      SetVector(0x13, gs_Bios);
      regs.ah = 0;
    } else {
      gs_On = regs.al != 0;
      regs.ah = 0;
    }
    regs.flags &= static_cast<uint16_t>(~FLAG_CARRY);
    return;
  }
  // Functions 08h and 15h answer in DL (the count of drives, the low byte of the sector
  // count): that is not a drive number to exchange.
  bool answersInDl = regs.ah == 0x08 || regs.ah == 0x15;
  regs.dl = Exchanged(regs.dl);
  CallHandler(gs_Bios, &regs, &sregs);
  if (!answersInDl) regs.dl = Exchanged(regs.dl);
}

}  // namespace

void InstallSwapFilter(uint8_t drive, bool on) {
  gs_Bios = GetVector(0x13);
  gs_Other = drive;
  gs_On = on;
  gs_Controls.clear();
  InstallHandler(0x13, Filter);
}

bool SwapFilterOn() {
  return gs_On;
}

const std::vector<uint8_t>& SwapFilterControls() {
  return gs_Controls;
}

}  // namespace vpc
