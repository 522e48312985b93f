// The BIOS keyboard buffer (a ring of words in the BIOS data area) and INT 16h.
#include "platform/virtual/virtual_keyboard.h"

#include <cstdio>
#include <cstdlib>

#include "platform/pc.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_state.h"

namespace vpc {
namespace {

constexpr uint16_t BDA_SEGMENT = 0x0040;
constexpr uint16_t BDA_HEAD = 0x001A;
constexpr uint16_t BDA_TAIL = 0x001C;
constexpr uint16_t BDA_BUFFER_START = 0x0080;
constexpr uint16_t BDA_BUFFER_END = 0x0082;
constexpr uint16_t BUFFER_FIRST = 0x001E;
constexpr uint16_t BUFFER_END = 0x003E;

uint16_t Bda16(uint16_t offset) {
  return FarPeek16(MakeFar(BDA_SEGMENT, offset));
}
void SetBda16(uint16_t offset, uint16_t value) {
  FarPoke16(MakeFar(BDA_SEGMENT, offset), value);
}

// The ring's bounds come from the BIOS data area, as a BIOS reads them.
uint16_t NextSlot(uint16_t slot) {
  slot = static_cast<uint16_t>(slot + 2);
  return slot >= Bda16(BDA_BUFFER_END) ? Bda16(BDA_BUFFER_START) : slot;
}

bool BufferEmpty() {
  return Bda16(BDA_HEAD) == Bda16(BDA_TAIL);
}

uint16_t PeekKey() {
  return Bda16(Bda16(BDA_HEAD));
}

uint16_t TakeKey() {
  uint16_t head = Bda16(BDA_HEAD);
  uint16_t keystroke = Bda16(head);
  SetBda16(BDA_HEAD, NextSlot(head));
  return keystroke;
}

void AskSource(KeyWait why) {
  if (why == KeyWait::POLL && ++gs_Pc.keyboard.emptyPolls < WAITING_POLLS) return;
  if (gs_Pc.keyboard.source == nullptr) {
    if (why == KeyWait::POLL) return;
    // Nothing can ever arrive: the program would wait for ever.
    std::fprintf(stderr, "virtual PC: the program waits for a key and there is no key source\n");
    std::abort();
  }
  // What the program wrote is on its drives before it waits for the user (the user may then
  // pull the plug), as it would be on a PC. While it waits, another program may change the
  // drives' files: they are read afresh after a wait, but not after a poll, which a program
  // may make between any two reads of a stream.
  SyncDrives();
  if (why == KeyWait::READ) ReleaseCaches();
  bool enabled = InterruptsEnabled();
  EnableInterrupts();
  gs_Pc.keyboard.source(why);
  if (!enabled) DisableInterrupts();
}

void Int16(RegisterBlock& regs, SegmentBlock&) {
  switch (regs.ah) {
    case 0x00:
      while (BufferEmpty()) AskSource(KeyWait::READ);
      gs_Pc.keyboard.emptyPolls = 0;
      regs.ax = TakeKey();
      break;
    case 0x01:
      if (BufferEmpty()) AskSource(KeyWait::POLL);
      if (BufferEmpty()) {
        regs.flags |= FLAG_ZERO;
      } else {
        regs.flags &= static_cast<uint16_t>(~FLAG_ZERO);
        regs.ax = PeekKey();
        gs_Pc.keyboard.emptyPolls = 0;
      }
      break;
    case 0x05:
      regs.al = PushKey(regs.cx) ? 0 : 1;
      break;
    default:  // 03h (typematic rate) and the rest: accepted, nothing to model
      break;
  }
}

}  // namespace

void AttachKeyboard() {
  SetBda16(BDA_BUFFER_START, BUFFER_FIRST);
  SetBda16(BDA_BUFFER_END, BUFFER_END);
  SetBda16(BDA_HEAD, BUFFER_FIRST);
  SetBda16(BDA_TAIL, BUFFER_FIRST);
  gs_Pc.keyboard.emptyPolls = 0;
  InstallHandler(0x16, Int16);
}

void SetKeySource(KeySource source) {
  gs_Pc.keyboard.source = source;
}

bool PushKey(uint16_t keystroke) {
  uint16_t tail = Bda16(BDA_TAIL);
  uint16_t next = NextSlot(tail);
  if (next == Bda16(BDA_HEAD)) return false;
  SetBda16(tail, keystroke);
  SetBda16(BDA_TAIL, next);
  return true;
}

}  // namespace vpc
