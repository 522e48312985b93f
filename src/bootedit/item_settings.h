// What the advanced settings store, apart from their dialogs: recorded virtual keys, and
// passwords kept only in their one-way scrambled form.
#pragma once

#include <stdint.h>

#include "bootmgr/boot_menu.h"

constexpr uint16_t KEYSTROKE_ALT_Z = 0x2C00;  // ends the recording of virtual keys

// Stores word as key *count + 1 and raises *count; false, with nothing stored, when all
// MAX_VKEYS slots are taken.
bool AddVirtualKey(BootItem* item, int* count, uint16_t word);
// Sets keyCount to count and zeroes the key slots behind it.
void EndVirtualKeys(BootItem* item, int count);

// The seed of a new password: the first nonzero value of next() modulo 256 (seed 0 means no
// password).
uint8_t PasswordSeed(int (*next)());
// Stores plain (at most PASSWORD_LEN characters, padded with zero bytes) scrambled with seed;
// all 12 bytes of the block are overwritten.
void SetPasswordBlock(PasswordBlock* block, const char* plain, uint8_t seed);
// Clears a set password by its seed byte alone: 1, or 0 when none was set.
int ClearPasswordBlock(PasswordBlock* block);
