// The languages of the program's texts: the console's gs_Language (text/texts.h) and the boot
// menu's language byte (bootmgr/boot_menu.h) take these values. Freestanding: the boot-time
// kernel reads the menu's byte too.
#pragma once

#include <stdint.h>

constexpr uint8_t LANGUAGE_ZH = 0;  // the system's own texts, the default
constexpr uint8_t LANGUAGE_EN = 1;
