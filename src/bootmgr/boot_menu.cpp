/*
 * Starts the menu with its signature set and the rest zero.
 */
#include "bootmgr/boot_menu.h"

BootMenuBlock gs_MenuBlock = {{'K', 'o', 'r', 'v', 'a', 'n', 'a', '.', 0}, {}, {}};
