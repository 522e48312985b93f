// The fuzz build has no assembled MBR code: the save installs a zero code area instead.
#include <cstdint>
#include <cstring>

int InstallMbrCode(uint8_t* sector) {
  std::memset(sector, 0, 0x1A0);
  return 361;
}
