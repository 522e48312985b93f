// Fuzz target: any bytes as a boot menu file, and as the sectors behind a loader sector. Whatever
// a reader takes must pass the soundness check, and what it refuses must leave the menu as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bootmgr/menu_record.h"

namespace {

void Check(bool taken, const BootMenuBlock& before, const BootMenuBlock& after) {
  if (taken ? !MenuRecordIsSound(&after.menu, after.items)
            : std::memcmp(&before, &after, sizeof before) != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BootMenuBlock before;
  std::memset(&before, 0x5A, sizeof before);
  BootMenuBlock block = before;
  Check(ParseMenuFile(data, size, &block) == 0, before, block);

  uint8_t sectors[INSTALLED_MENU_SECTORS * 512] = {};
  std::memcpy(sectors, data, size < sizeof sectors ? size : sizeof sectors);
  block = before;
  Check(ParseInstalledMenu(sectors, &block) == 0, before, block);
  IsLoaderSector(sectors);
  return 0;
}
