// Everything the virtual PC holds while it runs, in one record: its memory, the interrupt entry
// points and ports, the clock, the keyboard, the DOS console, the video, the disk swap filter and
// the drives. Each of its files keeps its own part and reaches no other. Host-only code.
//
// The record starts as every static object does, zeroed, apart from the few fields that say
// otherwise below; vpc::Reset() and the devices' Attach functions set their parts afresh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/pc.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_disk_internal.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"

namespace vpc {

// Real-mode memory and the windows through which the BIOS reaches host memory
// (virtual_memory.cpp).
struct MemoryState {
  uint8_t bytes[MEMORY_SIZE];
  const uint8_t* windows[WINDOW_COUNT];  // what FarOf handed out, by segment from E000h
  uint16_t nextWindow;
  const MemoryDevice* video;  // the device behind A0000h-BFFFFh; null: plain memory
};

// The BIOS entry points that are host functions, and the interrupt flag
// (virtual_interrupts.cpp).
struct InterruptState {
  HostHandler entries[ENTRY_COUNT];
  uint16_t entryCount;
  bool enabled = true;
  uint64_t workCalls;  // calls that are work, not a look at the keyboard
};

// Port devices (virtual_ports.cpp): every port holds the number of the device that answers it,
// and every device number its two handlers, never null. Device 0 is no device; it answers every
// port until a device attaches.
uint8_t NoDeviceRead(uint16_t port);
void NoDeviceWrite(uint16_t port, uint8_t value);
struct PortHandlers {
  uint8_t (*read)(uint16_t port);
  void (*write)(uint16_t port, uint8_t value);
  const PortDevice* device;
};
constexpr size_t PORT_DEVICE_LIMIT = 256;
struct PortState {
  std::array<PortHandlers, PORT_DEVICE_LIMIT> devices = {{{NoDeviceRead, NoDeviceWrite, nullptr}}};
  size_t deviceCount = 1;
  std::array<uint8_t, 0x10000> devicesOfPorts;
};

// Virtual time (virtual_clock.cpp): the part of a tick that has passed, in 10000ths.
struct ClockState {
  uint64_t tickParts;
};

// The keyboard BIOS (virtual_keyboard.cpp). The source is a KeySource of virtual_keyboard.h,
// which leaves this record to its source file.
enum class KeyWait;
struct KeyboardState {
  void (*source)(KeyWait why);
  int emptyPolls;  // status checks in a row that found no key
};

// DOS's INT 21h (virtual_dos_console.cpp).
struct DosConsoleState {
  std::array<HostHandler, 256> functions;
  // The scan code of an extended key whose 0 byte 07h returned already; 0 = none.
  uint8_t pendingScan;
};

// The VGA (virtual_video_vga.cpp): the planes, kept interleaved (plane p in byte p of one word
// per address) so that a write combines all four planes in a few word operations; the 32-bit
// latch that every read loads; the graphics controller's and the sequencer's registers.
struct Vga {
  uint32_t planes[PLANE_SIZE];
  uint32_t latch;
  uint8_t gc[16];  // the index register has four bits; 9-15 are not registers
  uint8_t gcIndex;
  uint8_t seq[8];
  uint8_t seqIndex;
  uint32_t planeMask;  // the planes the map mask enables, spread
};

// The visible part of the planes as TakeChangedRows last saw it, so that a write costs nothing
// extra and a look for changes compares rows; allChanged after a mode set.
struct SeenPicture {
  uint32_t planes[VGA_HEIGHT * VGA_WIDTH / 8];
  bool allChanged;
};

// The video BIOS (virtual_video_bios.cpp) and the VGA.
struct VideoState {
  uint8_t mode;
  uint32_t bells;
  Vga vga;
  SeenPicture seen;
};

// The resident disk swap filter's model (virtual_swap_filter.cpp).
struct SwapFilterState {
  FarPtr bios;    // the INT 13h it passes requests on to
  uint8_t other;  // the drive exchanged with 80h
  bool on;
  std::vector<uint8_t> controls;  // the AL of every control call (AH = D0h)
};

// The drives (virtual_disk_*.cpp), and the buffers of their transfers that reach no program
// memory.
constexpr uint32_t LONGEST_TRANSFER = 255 * DISK_SECTOR_SIZE;  // a count byte of sectors
constexpr uint32_t DIRECT_ALIGN_LIMIT = 4096;  // the direct reads' alignments taken at most
struct DriveState {
  // Deques keep the records in place while drives are added.
  std::deque<VirtualDrive> floppies;
  std::deque<VirtualDrive> hardDisks;
  uint8_t verifyBuffer[LONGEST_TRANSFER];  // verifies through the cache read here
  alignas(DIRECT_ALIGN_LIMIT) uint8_t directBuffer[LONGEST_TRANSFER + 2 * DIRECT_ALIGN_LIMIT];
};

struct PcState {
  MemoryState memory;
  InterruptState interrupts;
  PortState ports;
  ClockState clock;
  KeyboardState keyboard;
  DosConsoleState dosConsole;
  VideoState video;
  SwapFilterState swapFilter;
  DriveState drives;
};

extern PcState gs_Pc;

}  // namespace vpc
