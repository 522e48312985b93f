// The boot menu record as bytes from outside: the menu file's layout, the menu inside an
// installed boot manager, the checks a record must pass before the console takes it, and the
// empty record. Pure functions on buffers, so that they can be driven with any bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "bootmgr/boot_menu.h"

constexpr int MENU_FILE_MAGIC_SIZE = 21;
constexpr int MENU_FILE_HEAD_SIZE = 91;  // magic, format bytes, header, blanks
constexpr int MENU_FILE_MAX_SIZE = MENU_FILE_HEAD_SIZE + MAX_BOOT_ITEMS * 106;
constexpr int INSTALLED_MENU_SECTORS = 4;  // signature, header and entries behind the loader

// All entries and the header zero, the timer -1; the signature stays.
void ResetBootMenu(BootItem* entries, BootMenu* header);

// 1 when the record may be shown and booted: at most 15 entries, a timer of -1 to 99, and in
// every entry in use a description with its zero, at most 10 virtual keys, and a hidden list of
// nonzero partitions in strictly ascending order.
int MenuRecordIsSound(const BootMenu* menu, const BootItem* items);

// The file of block's header and entries in use into out (MENU_FILE_MAX_SIZE bytes): its size.
size_t FormatMenuFile(const BootMenuBlock* block, uint8_t* out);
// Takes a whole file into block's header and entries (the signature stays; the slots behind the
// file's entries become zero): 0, or -1 when the bytes are no sound menu file (block unchanged).
int ParseMenuFile(const uint8_t* bytes, size_t size, BootMenuBlock* block);

// 1 when the sector is the loader sector of an installed boot manager.
int IsLoaderSector(const uint8_t* sector);
// Takes the menu from the INSTALLED_MENU_SECTORS sectors behind a loader sector into block (the
// slots behind its entries become zero): 0, or -1 when they hold no kernel data block or no
// sound menu (block unchanged).
int ParseInstalledMenu(const uint8_t* sectors, BootMenuBlock* block);
