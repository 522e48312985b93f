#include "bootedit/item_settings.h"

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

uint8_t PasswordSeed(int (*next)()) {
  uint8_t seed;
  do {
    seed = static_cast<uint8_t>(next() % 256);
  } while (seed == 0);
  return seed;
}

void SetPasswordBlock(PasswordBlock* block, const char* plain, uint8_t seed) {
  uint8_t padded[PASSWORD_LEN] = {};
  std::memcpy(padded, plain, strnlen(plain, PASSWORD_LEN));
  ScramblePassword(padded, seed, block->scrambled);
  block->seed = seed;
}

int ClearPasswordBlock(PasswordBlock* block) {
  if (block->seed == 0) return 0;
  block->seed = 0;
  return 1;
}
