// The far address of the program's own memory on a real PC. The program's data and stack share
// DS = SS, so a near pointer is DS:offset.
#include "platform/pc.h"

FarPtr FarOf(const void* p) {
  uint16_t ds;
  asm volatile("movw %%ds, %0" : "=r"(ds));
  return MakeFar(ds, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)));
}
