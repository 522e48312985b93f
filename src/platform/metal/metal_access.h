// Memory through segments and I/O ports on a real PC, inline: the screen paints each 8-pixel
// group with a port write and a video memory write, which a call apiece would outweigh. Other
// memory is reached through FS, which each access saves and restores. Included by platform/pc.h
// in the boot kernel's build only; always inlined, so that no object carries a copy of its own.
#pragma once

#include <stdint.h>

[[gnu::always_inline]] inline uint8_t FarPeek8(FarPtr p) {
  uint8_t value;
  asm volatile("pushw %%fs\n\tmovw %w1, %%fs\n\tmovb %%fs:(%2), %0\n\tpopw %%fs"
               : "=q"(value)
               : "r"(p.segment), "r"(static_cast<uint32_t>(p.offset))
               : "memory");
  return value;
}

[[gnu::always_inline]] inline uint16_t FarPeek16(FarPtr p) {
  uint16_t value;
  asm volatile("pushw %%fs\n\tmovw %w1, %%fs\n\tmovw %%fs:(%2), %0\n\tpopw %%fs"
               : "=r"(value)
               : "r"(p.segment), "r"(static_cast<uint32_t>(p.offset))
               : "memory");
  return value;
}

[[gnu::always_inline]] inline void FarPoke8(FarPtr p, uint8_t value) {
  asm volatile("pushw %%fs\n\tmovw %w0, %%fs\n\tmovb %2, %%fs:(%1)\n\tpopw %%fs"
               :
               : "r"(p.segment), "r"(static_cast<uint32_t>(p.offset)), "q"(value)
               : "memory");
}

[[gnu::always_inline]] inline void FarPoke16(FarPtr p, uint16_t value) {
  asm volatile("pushw %%fs\n\tmovw %w0, %%fs\n\tmovw %2, %%fs:(%1)\n\tpopw %%fs"
               :
               : "r"(p.segment), "r"(static_cast<uint32_t>(p.offset)), "r"(value)
               : "memory");
}

// count bytes of value from p on: one string store, a single instruction for the whole span.
[[gnu::always_inline]] inline void FarFill8(FarPtr p, uint8_t value, uint16_t count) {
  uint32_t offset = p.offset;
  uint32_t left = count;
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosb\n\tpopw %%es"
               : "+D"(offset), "+c"(left)
               : "a"(value), "r"(p.segment)
               : "memory");
}

[[gnu::always_inline]] inline uint8_t inb(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

[[gnu::always_inline]] inline void outb(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}
