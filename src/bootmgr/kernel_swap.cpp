// Installing the resident disk swap filter (src/asm/swap_filter.asm) in the kilobyte taken from
// the top of conventional memory.
#include "bios/bios_disk.h"
#include "bootmgr/kernel.h"
#include "embedded/SWAP_FILTER_IMAGE.h"
#include "platform/pc.h"

namespace {

// The filter's data, at the end of its image.
constexpr uint16_t SWAP_DATA_SIZE = 10;
constexpr uint16_t OLD_VECTOR = 0;
constexpr uint16_t SWAPPED = 4;
constexpr uint16_t ENABLED = 6;
constexpr uint16_t SWAP_DRIVE = 7;

constexpr uint8_t DISK_VECTOR = 0x13;
constexpr uint16_t BIOS_MEMORY_KB = 0x413;

}  // namespace

void InstallDiskSwap(uint8_t drive) {
  FarPtr memory = MakeFar(0, BIOS_MEMORY_KB);
  FarPoke16(memory, static_cast<uint16_t>(FarPeek16(memory) - 1));
  RegisterBlock regs = {};
  CallInterrupt(0x12, &regs, nullptr);
  uint16_t segment = static_cast<uint16_t>(regs.ax * 64);

  uint16_t size = static_cast<uint16_t>(SWAP_FILTER_IMAGE_SIZE);
  for (uint16_t i = 0; i < size; ++i) FarPoke8(MakeFar(segment, i), SWAP_FILTER_IMAGE[i]);
  uint16_t data = static_cast<uint16_t>(size - SWAP_DATA_SIZE);
  FarPtr old = GetVector(DISK_VECTOR);
  FarPoke16(MakeFar(segment, static_cast<uint16_t>(data + OLD_VECTOR)), old.offset);
  FarPoke16(MakeFar(segment, static_cast<uint16_t>(data + OLD_VECTOR + 2)), old.segment);
  FarPoke16(MakeFar(segment, static_cast<uint16_t>(data + SWAPPED)), 0);
  FarPoke8(MakeFar(segment, static_cast<uint16_t>(data + ENABLED)), 0);
  FarPoke8(MakeFar(segment, static_cast<uint16_t>(data + SWAP_DRIVE)), drive);
  SetVector(DISK_VECTOR, MakeFar(segment, 0));
  BiosDiskReset(drive);  // through the filter, which is still off
}
