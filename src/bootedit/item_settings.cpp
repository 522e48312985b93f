/*
 * Fills the key and password fields of the menu records. Keys are added one at a time, and a
 * closing call stores their count. For a password the caller draws a salt first and passes it on
 * with the plain text, of which only the digest is kept.
 */
#include "bootedit/item_settings.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "bootmgr/kernel.h"

bool AddVirtualKey(BootItem* item, int* count, uint16_t word) {
  if (*count >= MAX_VKEYS) return false;
  item->keys[(*count)++] = word;
  return true;
}

void EndVirtualKeys(BootItem* item, int count) {
  item->keyCount = static_cast<uint16_t>(count);
  for (int i = count; i < MAX_VKEYS; ++i) item->keys[i] = 0;
}

bool HostRandomBytes(uint8_t* bytes, int size) {
  ssize_t got;
  do {
    got = getrandom(bytes, size, 0);
  } while (got < 0 && errno == EINTR);
  // A short read fails too; only an interrupted call is repeated.
  return got == size;
}

bool PasswordSalt(uint8_t salt[PASSWORD_SALT_SIZE], bool (*random)(uint8_t* bytes, int size)) {
  do {
    if (!random(salt, PASSWORD_SALT_SIZE)) return false;
  } while (salt[PASSWORD_SALT_SIZE - 1] == 0);
  return true;
}

void SetPasswordBlock(PasswordBlock* block, const char* plain,
                      const uint8_t salt[PASSWORD_SALT_SIZE]) {
  uint8_t padded[PASSWORD_LEN] = {};
  // A password of all 11 characters fills padded with no zero behind it.
  std::memcpy(padded, plain, strnlen(plain, PASSWORD_LEN));
  StretchPassword(padded, salt, block->digest);
  // Salt bytes 0 to 2 go here; byte 3 becomes the seed.
  std::memcpy(block->salt, salt, sizeof block->salt);
  block->seed = salt[PASSWORD_SALT_SIZE - 1];
}

int ClearPasswordBlock(PasswordBlock* block) {
  if (block->seed == 0) return 0;
  block->seed = 0;
  return 1;
}
