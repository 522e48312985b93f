// What the virtual PC does when the kernel hands the machine to a boot sector: it cannot run
// the sector, so the run ends with this exception, which tests catch. Host-only code.
#pragma once

#include <cstdint>

namespace vpc {

struct BootSectorEntered {
  uint8_t drive;
  uint16_t entry;  // SI and BP
};

}  // namespace vpc
