// The video BIOS of the virtual PC (INT 10h): mode set for the text mode 03h and the graphics
// mode 12h, the address of the 8x16 font, and teletype output, which here only rings the bell.
// Functions it does not know return with the registers unchanged, as a plain VGA BIOS does.
#include <cstring>

#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_state.h"
#include "platform/virtual/virtual_video.h"
#include "platform/virtual/virtual_video_internal.h"

namespace vpc {
namespace {

constexpr uint8_t MODE_TEXT = 0x03;
constexpr uint8_t MODE_GRAPHICS = 0x12;
constexpr uint8_t MODE_KEEP_MEMORY = 0x80;
constexpr uint8_t BELL = 0x07;

// Mode 12h clears the planes unless bit 7 asks to keep them. The text mode leaves them as they
// are: its screen is not modelled, and the last graphics picture stays available for a
// screenshot taken after the program switched back.
void SetMode(uint8_t al) {
  uint8_t mode = al & ~MODE_KEEP_MEMORY;
  if (mode != MODE_TEXT && mode != MODE_GRAPHICS) return;
  gs_Pc.video.mode = mode;
  ResetVga(mode == MODE_GRAPHICS && (al & MODE_KEEP_MEMORY) == 0);
}

void FontInformation(RegisterBlock& regs, SegmentBlock& sregs) {
  if (regs.bh != 0x06) return;
  sregs.es = FONT_SEGMENT;
  regs.bp = FONT_OFFSET;
  regs.cx = 16;  // bytes per character
  regs.dl = 24;  // rows on the screen, less one
}

void Int10(RegisterBlock& regs, SegmentBlock& sregs) {
  switch (regs.ah) {
    case 0x00:
      SetMode(regs.al);
      break;
    case 0x0E:
      if (regs.al == BELL) ++gs_Pc.video.bells;
      break;
    case 0x11:
      if (regs.al == 0x30) FontInformation(regs, sregs);
      break;
    default:
      break;
  }
}

}  // namespace

void AttachVideo() {
  std::memcpy(HostAddress(MakeFar(FONT_SEGMENT, FONT_OFFSET)), BIOS_FONT, sizeof BIOS_FONT);
  InstallHandler(0x10, Int10);
  AttachVga();
  ResetVga(true);
  gs_Pc.video.mode = MODE_TEXT;
  gs_Pc.video.bells = 0;
}

uint8_t VideoMode() {
  return gs_Pc.video.mode;
}

uint32_t BellCount() {
  return gs_Pc.video.bells;
}

}  // namespace vpc
