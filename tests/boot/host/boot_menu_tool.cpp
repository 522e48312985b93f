// The boot tests' stand-in for the console's menu editor: turns a small menu description into a
// boot menu file that the console loads and installs, and shows the console's preview of that menu
// on the virtual PC for the same disks.
//
//   boot_menu_tool file MENU OUT
//       The boot menu file of the menu, as the console's "S" saves it, into OUT.
//   boot_menu_tool preview [--lang en|zh] MENU CELLS DISK...
//       ScreenCells (80 x 25 little-endian words) as the preview waits for its first key, or as
//       it ends when it waits for none, in a console of the language (default Chinese).
//
// MENU holds one setting per line:
//   timer N | default N | last-is-default N | quiet N | system-password TEXT
//   item DESCRIPTION DRIVE PARTITION [key=HHHH]... [password=TEXT] [hide=DD:P]...
//        [no-swap] [keep-active] [same-class]
// DRIVE and the hidden drives are hexadecimal; an underscore in DESCRIPTION is a blank.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "bootedit/item_settings.h"
#include "bootmgr/boot_preview.h"
#include "bootmgr/kernel.h"
#include "bootmgr/kernel_data.h"
#include "bootmgr/menu_files.h"
#include "disk/drives.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"
#include "text/texts.h"

namespace {

const uint8_t PASSWORD_SALT[PASSWORD_SALT_SIZE] = {0x12, 0x34, 0x56, 0x5A};

bool ReadMenu(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  BootMenu& menu = gs_MenuBlock.menu;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    auto number = [&words] {
      int n;
      words >> n;
      return n;
    };
    if (word == "timer") {
      menu.timer = static_cast<int16_t>(number());
    } else if (word == "default") {
      menu.defaultItem = static_cast<uint8_t>(number());
    } else if (word == "last-is-default") {
      menu.lastIsDefault = static_cast<uint8_t>(number());
    } else if (word == "quiet") {
      gs_QuietMode = static_cast<uint16_t>(number());
    } else if (word == "system-password") {
      std::string text;
      words >> text;
      SetPasswordBlock(&menu.systemPassword, text.c_str(), PASSWORD_SALT);
    } else if (word == "item") {
      BootItem& item = gs_MenuBlock.items[menu.itemCount++];
      std::string description, drive;
      int partition;
      words >> description >> drive >> partition;
      for (char& c : description) c = c == '_' ? ' ' : c;
      std::strncpy(item.description, description.c_str(), DESCRIPTION_SIZE - 1);
      item.bootDrive = static_cast<uint8_t>(std::stoi(drive, nullptr, 16));
      item.partition = static_cast<uint8_t>(partition);
      int hidden = 0;
      while (words >> word) {
        if (word.rfind("key=", 0) == 0) {
          item.keys[item.keyCount++] =
              static_cast<uint16_t>(std::stoi(word.substr(4), nullptr, 16));
        } else if (word.rfind("password=", 0) == 0) {
          SetPasswordBlock(&item.password, word.substr(9).c_str(), PASSWORD_SALT);
        } else if (word.rfind("hide=", 0) == 0) {
          size_t colon = word.find(':');
          item.hiddenList[hidden].drive =
              static_cast<uint8_t>(std::stoi(word.substr(5), nullptr, 16));
          item.hiddenList[hidden++].partition =
              static_cast<uint8_t>(std::stoi(word.substr(colon + 1)));
        } else if (word == "no-swap") {
          item.noSwap = 1;
        } else if (word == "keep-active") {
          item.keepActive = 1;
        } else if (word == "same-class") {
          item.hideSameClass = 1;
        } else {
          std::fprintf(stderr, "%s: unknown item setting %s\n", path.c_str(), word.c_str());
          return false;
        }
      }
    } else {
      std::fprintf(stderr, "%s: unknown setting %s\n", path.c_str(), word.c_str());
      return false;
    }
  }
  return true;
}

std::string gs_CellsPath;
bool gs_Shot;

bool Shoot() {
  std::ofstream file(gs_CellsPath, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(ScreenCells), sizeof ScreenCells);
  gs_Shot = true;
  return static_cast<bool>(file.flush());
}

void ShootAndLeave(vpc::KeyWait) {
  if (!gs_Shot) Shoot();
  vpc::PushKey(0x011B);  // Esc ends the preview
}

int Preview(const std::string& cells, int diskCount, char** disks) {
  vpc::Reset();
  vpc::AttachVideo();
  vpc::AttachKeyboard();
  vpc::AttachClock();
  for (int i = 0; i < diskCount; ++i) {
    std::string message;
    if (!vpc::AddHardDisk(disks[i], vpc::DiskOptions{}, message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return 1;
    }
  }
  if (InitDrives() != 0) return 1;
  gs_CellsPath = cells;
  vpc::SetKeySource(ShootAndLeave);
  InitGraphicsScreen();
  PreviewBootMenu();
  // A menu that waits for no key (timer 0, a single entry) leaves its screen as it ends.
  if (!gs_Shot && !Shoot()) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "file" && argc == 4) {
    return ReadMenu(argv[2]) && WriteMenuFile(argv[3]) == 0 ? 0 : 1;
  }
  if (command == "preview" && argc >= 6 && std::strcmp(argv[2], "--lang") == 0) {
    std::string language = argv[3];
    if (language != "en" && language != "zh") command.clear();
    gs_Language = language == "en" ? LANGUAGE_EN : LANGUAGE_ZH;
    argv += 2;
    argc -= 2;
  }
  if (command == "preview" && argc >= 4) {
    return ReadMenu(argv[2]) ? Preview(argv[3], argc - 4, argv + 4) : 1;
  }
  std::fprintf(stderr, "usage: %s file MENU OUT | preview [--lang en|zh] MENU CELLS DISK...\n",
               argv[0]);
  return 2;
}
