// Memory through segments on a real PC. The program's data and stack share DS = SS, so a near
// pointer is DS:offset. Other memory is reached through FS, which each access saves and restores.
#include "platform/pc.h"

FarPtr FarOf(const void* p) {
  uint16_t ds;
  asm volatile("movw %%ds, %0" : "=r"(ds));
  return MakeFar(ds, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)));
}

uint8_t FarPeek8(FarPtr p) {
  uint8_t value;
  asm volatile("pushw %%fs\n\tmovw %w1, %%fs\n\tmovb %%fs:(%2), %0\n\tpopw %%fs"
               : "=q"(value)
               : "r"(p.segment), "r"(static_cast<uint32_t>(p.offset))
               : "memory");
  return value;
}

uint16_t FarPeek16(FarPtr p) {
  uint16_t value;
  asm volatile("pushw %%fs\n\tmovw %w1, %%fs\n\tmovw %%fs:(%2), %0\n\tpopw %%fs"
               : "=r"(value)
               : "r"(p.segment), "r"(static_cast<uint32_t>(p.offset))
               : "memory");
  return value;
}

void FarPoke8(FarPtr p, uint8_t value) {
  asm volatile("pushw %%fs\n\tmovw %w0, %%fs\n\tmovb %2, %%fs:(%1)\n\tpopw %%fs"
               :
               : "r"(p.segment), "r"(static_cast<uint32_t>(p.offset)), "q"(value)
               : "memory");
}

void FarPoke16(FarPtr p, uint16_t value) {
  asm volatile("pushw %%fs\n\tmovw %w0, %%fs\n\tmovw %2, %%fs:(%1)\n\tpopw %%fs"
               :
               : "r"(p.segment), "r"(static_cast<uint32_t>(p.offset)), "r"(value)
               : "memory");
}
