// The console's preview of the boot menu: the kernel's own menu on the console's disks.
#pragma once

// Runs KernelMain with gs_AtBoot 0: the menu as the boot would show it once this console
// installed it (the menu takes the console's language), nothing written or started. The console
// redraws its page afterwards.
void PreviewBootMenu();
