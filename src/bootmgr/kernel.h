// The boot-time kernel: the boot menu, starting the chosen system, passwords and virtual keys,
// the disk swap. Freestanding: compiled into the metal image and, for the menu preview, into the
// console. Slots count from 0 (entry offset 1BEh + 16 * slot); partitions are numbered 1-4 for
// the primaries and 5 and up for the logicals in chain order.
#pragma once

#include <stdint.h>

#include "bootmgr/boot_menu.h"

constexpr uint16_t SECTOR_BYTES = 512;
// Every walk of an EBR chain at boot follows at most this many links: a chain that links back to
// itself ends there instead of holding the machine.
constexpr int MAX_CHAIN_LINKS = 99;

extern uint8_t gs_UnhideAll;           // 1: undo every hiding before the start; F9 switches it
extern uint8_t gs_KernelDisks;         // BIOS hard disks as seen at start
extern uint16_t gs_SavedConsoleCount;  // the preview's saved ConsoleGlyphCount

// The boot menu (kernel_menu.cpp). At boot (gs_AtBoot 1) it never returns; in the console's
// preview (gs_AtBoot 0, gs_KernelDisks set by the caller) it shows the menu and returns.
void KernelMain(uint8_t bootDrive);
void PrepareItems(int defaultItem);
int RunBootMenu(int defaultItem);

// Partition types beside those of disk/partition_types.h (kernel_boot.cpp).
bool IsDosType(uint8_t type);             // FAT12/FAT16, FAT32, NTFS/HPFS
bool IsStandardHiddenType(uint8_t type);  // a DOS type + 10h
// The entry's type with hiding undone; a 26h whose saved-type bytes are both 0 gives 0.
uint8_t RealType(const uint8_t* table, int slot);

// Reads one sector of a disk (kernel_boot.cpp): 0, or the BIOS status.
int ReadSector(uint8_t drive, uint32_t lba, void* buffer);

// Starting the chosen system (kernel_boot.cpp).
int LocatePartitionEntry(uint8_t drive, int partition, uint32_t* base, uint8_t* table);
int FindExtendedEntry(const uint8_t* table);
int HideEntry(uint8_t* table, int slot);
int UnhideEntry(uint8_t* table, int slot);
void UnhideAllDisks();
int HideSameClass(int partition, uint8_t* table);
int SetActiveEntry(int partition, uint8_t* table);
int PrepareBoot(int sel);
void SaveLastChoice(int n);
void HideListed(BootItem* item);
uint8_t Os2DriveLetter(uint8_t drive, int partition);
[[noreturn]] void StartEntry(int sel);

// Passwords and virtual keys (kernel_password.cpp). A password is PASSWORD_LEN bytes, padded
// with zeros. Its stored digest is the first PASSWORD_DIGEST_SIZE bytes of PBKDF2-HMAC-SHA256
// over those bytes with the block's four salt bytes (bytes 8-11), PASSWORD_ROUNDS rounds: about
// a second on a 486, and as long for every guess. Blocks stored before the salt hold in their
// first 11 bytes the first 11 bytes of SHA-256 over the seed byte and the password; they still
// open.
constexpr uint32_t PASSWORD_ROUNDS = 1500;
void StretchPassword(const uint8_t* plain, const uint8_t salt[PASSWORD_SALT_SIZE],
                     uint8_t digest[PASSWORD_DIGEST_SIZE]);
void ScrambleUnsalted(const uint8_t* plain, uint8_t seed, uint8_t out[PASSWORD_LEN]);
// Whether the padded input opens a block (never one without a password).
bool PasswordOpens(const PasswordBlock* block, const uint8_t* input);
int AskPasswords(const PasswordBlock* system, const PasswordBlock* entry);
void FeedVirtualKeys(const BootItem* item);

// The disk swap (kernel_swap.cpp): the resident filter put in front of INT 13h for drive, off.
void InstallDiskSwap(uint8_t drive);
