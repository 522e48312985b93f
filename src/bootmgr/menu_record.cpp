// Menu files, installed menus, the soundness of a record read from either, and the empty record.
#include "bootmgr/menu_record.h"

#include <string.h>

#include "disk/byte_fields.h"

namespace {

// Lays a boot menu out as file bytes and takes one back from a file's bytes or an installed boot
// manager's sectors. Both parsers copy the bytes into local records, check the layout, and finish
// in Take, which runs MenuRecordIsSound before it touches the caller's block. A refused record
// therefore leaves that block as it was.
constexpr uint8_t MAGIC[MENU_FILE_MAGIC_SIZE] = {'K', 'V', 'N',  ' ',  'B',  'o',  'o',
                                                 't', ' ', 'M',  'a',  'n',  'a',  'g',
                                                 'e', 'r', 0x1A, 0x07, 0x44, 0x55, 0xAA};
constexpr uint8_t FORMAT_BYTES[3] = {0x00, 0x20, 0x01};
constexpr int HEADER_AT = 24;
constexpr int BLANKS_AT = HEADER_AT + sizeof(BootMenu);
// 24 bytes before the header, 37 of header and 30 blanks make 91, so a BootMenu that changes size
// stops the build.
static_assert(BLANKS_AT + 30 == MENU_FILE_HEAD_SIZE, "menu file head layout");

constexpr int LOADER_VERSION = 0xA001;

bool ItemIsSound(const BootItem& item) {
  if (memchr(item.description, 0, DESCRIPTION_SIZE) == nullptr) return false;
  if (item.keyCount > MAX_VKEYS) return false;
  int previous = -1;
  for (const HiddenRef& ref : item.hiddenList) {
    if (ref.drive == 0) break;
    // Drive and partition form one number, 80h:5 giving 8005h and 81h:1 giving 8101h, so one
    // comparison catches both a wrong order and a duplicate.
    int key = ref.drive << 8 | ref.partition;
    if (ref.partition == 0 || key <= previous) return false;
    previous = key;
  }
  return true;
}

// Header and entries into block once they proved sound; zero slots behind the entries.
int Take(const BootMenu& menu, const BootItem* items, BootMenuBlock* block) {
  // Has to come first: itemCount sizes the copy below.
  if (!MenuRecordIsSound(&menu, items)) return -1;
  block->menu = menu;
  memset(block->items, 0, sizeof block->items);
  memcpy(block->items, items, menu.itemCount * sizeof(BootItem));
  return 0;
}

}  // namespace

void ResetBootMenu(BootItem* entries, BootMenu* header) {
  memset(entries, 0, sizeof(BootItem) * MAX_BOOT_ITEMS);
  memset(header, 0, sizeof *header);
  // -1 is no countdown; with 0 RunBootMenu would return the default entry as soon as it finds no
  // key waiting.
  header->timer = -1;
}

int MenuRecordIsSound(const BootMenu* menu, const BootItem* items) {
  if (menu->itemCount > MAX_BOOT_ITEMS) return 0;
  if (menu->timer < -1 || menu->timer > MAX_TIMER) return 0;
  for (int i = 0; i < menu->itemCount; ++i) {
    if (!ItemIsSound(items[i])) return 0;
  }
  return 1;
}

size_t FormatMenuFile(const BootMenuBlock* block, uint8_t* out) {
  memcpy(out, MAGIC, sizeof MAGIC);
  memcpy(out + sizeof MAGIC, FORMAT_BYTES, sizeof FORMAT_BYTES);
  memcpy(out + HEADER_AT, &block->menu, sizeof(BootMenu));
  memset(out + BLANKS_AT, ' ', MENU_FILE_HEAD_SIZE - BLANKS_AT);
  // The limit keeps the copy within out's MENU_FILE_MAX_SIZE bytes.
  int count = block->menu.itemCount <= MAX_BOOT_ITEMS ? block->menu.itemCount : MAX_BOOT_ITEMS;
  memcpy(out + MENU_FILE_HEAD_SIZE, block->items, count * sizeof(BootItem));
  return MENU_FILE_HEAD_SIZE + count * sizeof(BootItem);
}

int ParseMenuFile(const uint8_t* bytes, size_t size, BootMenuBlock* block) {
  if (size < MENU_FILE_HEAD_SIZE || memcmp(bytes, MAGIC, sizeof MAGIC) != 0) return -1;
  BootMenu menu;
  memcpy(&menu, bytes + HEADER_AT, sizeof menu);
  // Checked before the copy into items, which happens ahead of the soundness check in Take.
  if (menu.itemCount > MAX_BOOT_ITEMS) return -1;
  // An exact match refuses both a cut file and one with bytes behind its last entry: two entries
  // of 106 bytes need 91 + 212 = 303.
  if (size != MENU_FILE_HEAD_SIZE + menu.itemCount * sizeof(BootItem)) return -1;
  BootItem items[MAX_BOOT_ITEMS];
  memcpy(items, bytes + MENU_FILE_HEAD_SIZE, menu.itemCount * sizeof(BootItem));
  return Take(menu, items, block);
}

int IsLoaderSector(const uint8_t* sector) {
  return memcmp(sector + 3, "KVN_Boot", 8) == 0 && sector[11] == 0x55 && sector[12] == 0xAA &&
         ReadWord(sector + 13) >= LOADER_VERSION;
}

int ParseInstalledMenu(const uint8_t* sectors, BootMenuBlock* block) {
  static_assert(sizeof(BootMenuBlock) <= INSTALLED_MENU_SECTORS * 512, "the menu's sectors");
  BootMenuBlock read;
  memcpy(&read, sectors, sizeof read);
  // Tells a kernel data block from other sectors before its header is looked at.
  if (memcmp(read.signature, MENU_SIGNATURE, sizeof MENU_SIGNATURE) != 0) return -1;
  return Take(read.menu, read.items, block);
}
