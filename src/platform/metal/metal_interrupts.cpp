// Interrupts on a real PC in real mode: calls through the vector table, the vectors themselves
// and the interrupt flag.
#include "platform/metal/metal_far_call.h"
#include "platform/pc.h"

namespace {

FarPtr VectorSlot(uint8_t n) {
  return MakeFar(0, static_cast<uint16_t>(n * 4));
}

}  // namespace

void CallInterrupt(uint8_t n, RegisterBlock* regs, SegmentBlock* sregs) {
  FarCall(GetVector(n), regs, sregs);
}

void CallHandler(FarPtr handler, RegisterBlock* regs, SegmentBlock* sregs) {
  FarCall(handler, regs, sregs);
}

void SnapSegments(SegmentBlock* sregs) {
  uint16_t es, cs, ss, ds;
  asm volatile("movw %%es, %0" : "=r"(es));
  asm volatile("movw %%cs, %0" : "=r"(cs));
  asm volatile("movw %%ss, %0" : "=r"(ss));
  asm volatile("movw %%ds, %0" : "=r"(ds));
  sregs->es = es;
  sregs->cs = cs;
  sregs->ss = ss;
  sregs->ds = ds;
}

FarPtr GetVector(uint8_t n) {
  FarPtr slot = VectorSlot(n);
  return MakeFar(FarPeek16(FarAdd(slot, 2)), FarPeek16(slot));
}

void SetVector(uint8_t n, FarPtr address) {
  // The flags keep the caller's interrupt flag across the two writes.
  uint32_t slot = VectorSlot(n).offset;
  asm volatile(
      "pushw %%fs\n\t"
      "pushfl\n\t"
      "cli\n\t"
      "movw %w3, %%fs\n\t"
      "movw %w1, %%fs:(%0)\n\t"
      "movw %w2, %%fs:2(%0)\n\t"
      "popfl\n\t"
      "popw %%fs"
      :
      : "r"(slot), "r"(address.offset), "r"(address.segment), "r"(static_cast<uint16_t>(0))
      : "memory");
}

void DisableInterrupts() {
  asm volatile("cli" ::: "memory");
}
void EnableInterrupts() {
  asm volatile("sti" ::: "memory");
}
