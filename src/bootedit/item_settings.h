// What the advanced settings store, apart from their dialogs: recorded virtual keys, and
// passwords kept only in their salted one-way form.
#pragma once

#include <stdint.h>

#include "bootmgr/boot_menu.h"

constexpr uint16_t KEYSTROKE_ALT_Z = 0x2C00;  // ends the recording of virtual keys

// Stores word as key *count + 1 and raises *count; false, with nothing stored, when all
// MAX_VKEYS slots are taken.
bool AddVirtualKey(BootItem* item, int* count, uint16_t word);
// Sets keyCount to count and zeroes the key slots behind it.
void EndVirtualKeys(BootItem* item, int count);

// Bytes from the host's random source, which is seeded before the console can start: false when
// it fails.
bool HostRandomBytes(uint8_t* bytes, int size);
// The salt of a new password from random, drawn again while its last byte (the seed) is 0, which
// would mean no password. False when random fails.
bool PasswordSalt(uint8_t salt[PASSWORD_SALT_SIZE], bool (*random)(uint8_t* bytes, int size));
// Stores plain (at most PASSWORD_LEN characters, padded with zero bytes) stretched with salt,
// whose last byte is nonzero; all 12 bytes of the block are overwritten.
void SetPasswordBlock(PasswordBlock* block, const char* plain,
                      const uint8_t salt[PASSWORD_SALT_SIZE]);
// Clears a set password by its seed byte alone: 1, or 0 when none was set.
int ClearPasswordBlock(PasswordBlock* block);
