#include "bootmgr/boot_preview.h"

#include "bootmgr/kernel.h"
#include "bootmgr/kernel_data.h"
#include "disk/drives.h"
#include "text/texts.h"

void PreviewBootMenu() {
  uint16_t atBoot = gs_AtBoot;
  gs_AtBoot = 0;
  gs_KernelDisks = static_cast<uint8_t>(gs_HardDiskCount);
  // The menu as an install from this console would put it on disk.
  gs_MenuBlock.menu.language = gs_Language;
  KernelMain(0);
  gs_AtBoot = atBoot;
}
