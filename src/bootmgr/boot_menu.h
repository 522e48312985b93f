// The boot menu record: a 37-byte header and 15 entries of 106 bytes, behind the 9-byte
// signature. The console edits it, the installer writes it byte for byte, and the boot-time
// kernel reads it, so the layout is fixed to the byte.
#pragma once

#include <stdint.h>

constexpr int MAX_BOOT_ITEMS = 15;
constexpr int MAX_HIDDEN_REFS = 20;
constexpr int MAX_VKEYS = 10;
constexpr int PASSWORD_LEN = 11;
constexpr int PASSWORD_DIGEST_SIZE = 8;
constexpr int PASSWORD_SALT_SIZE = 4;
constexpr int DESCRIPTION_SIZE = 16;  // at most 15 characters and the zero
constexpr int MAX_TIMER = 99;         // the longest countdown, in seconds

// A password in its one-way form (bootmgr/kernel.h): the digest, then the salt, whose last byte
// is the seed.
struct __attribute__((packed)) PasswordBlock {
  uint8_t digest[PASSWORD_DIGEST_SIZE];
  uint8_t salt[PASSWORD_SALT_SIZE - 1];
  uint8_t seed;  // 0: no password set
};
static_assert(sizeof(PasswordBlock) == 12, "password block layout");

struct __attribute__((packed)) HiddenRef {
  uint8_t drive;
  uint8_t partition;
};

struct __attribute__((packed)) BootMenu {
  uint8_t loadDrive;
  uint8_t installTarget;
  uint8_t dataSectors;
  uint8_t codeSectors;
  uint8_t lastIsDefault;
  uint8_t defaultItem;  // 1-based; 0 none
  uint8_t itemCount;
  int16_t timer;  // seconds; 0 boot at once; -1 no countdown
  uint32_t codeLba;
  uint32_t dataLba;
  PasswordBlock systemPassword;
  uint8_t language;  // of the boot screens' texts: LANGUAGE_ZH (text/language.h) or LANGUAGE_EN
  uint8_t reserved[7];
};
static_assert(sizeof(BootMenu) == 37, "boot menu header layout");

struct __attribute__((packed)) BootItem {
  char description[DESCRIPTION_SIZE];
  uint8_t bootDrive;
  uint8_t partition;
  uint16_t keyCount;
  uint16_t keys[MAX_VKEYS];
  PasswordBlock password;
  HiddenRef hiddenList[MAX_HIDDEN_REFS];
  uint16_t hiddenEnd;
  uint8_t keepActive;
  uint8_t hideSameClass;
  uint16_t status;
  uint8_t noSwap;
  uint8_t reserved[7];
};
static_assert(sizeof(BootItem) == 106, "boot menu entry layout");

// What a menu block's signature holds, its terminating zero included.
constexpr char MENU_SIGNATURE[9] = "Korvana.";

// The signature, the header and the entries: the front of the kernel's data block.
struct __attribute__((packed)) BootMenuBlock {
  char signature[9];
  BootMenu menu;
  BootItem items[MAX_BOOT_ITEMS];
};
static_assert(sizeof(BootMenuBlock) == 1636, "signature, header and entries");

// The boot menu that the console holds in memory: the front of the kernel's data block
// (bootmgr/kernel_data.h).
extern BootMenuBlock& gs_MenuBlock;
