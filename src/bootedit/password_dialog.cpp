// Setting and clearing the system password and the entries' own passwords.
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "bios/keyboard.h"
#include "bootedit/advanced_settings.h"
#include "bootedit/item_picker.h"
#include "bootedit/item_settings.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

enum { SET_SYSTEM = 1, CLEAR_SYSTEM = 2, SET_ENTRY = 3, CLEAR_ENTRY = 4 };

constexpr Choice CHOICES[] = {
    {"1)設定系統密碼", 13},
    {"2)清除系統密碼", 30},
    {"3)設定單項密碼", 47},
    {"4)清除單項密碼", 64},
};

// Bytes from the host's random source, which is seeded before the console can start.
bool RandomBytes(uint8_t* bytes, int size) {
  ssize_t got;
  do {
    got = getrandom(bytes, size, 0);
  } while (got < 0 && errno == EINTR);
  return got == size;
}

// A password typed twice into plain (PASSWORD_LEN + 1 bytes): false after Esc, an empty first
// password, or two different ones (reported).
bool AskNewPassword(char* plain) {
  char again[PASSWORD_LEN + 1] = {};
  ShowMessageLine("請 輸 入 密 碼 ：");
  if (InputLine(plain, PASSWORD_LEN, INPUT_ESCAPE | INPUT_PASSWORD) == KEY_ESC) return false;
  if (plain[0] == '\0') return false;
  ShowMessageLine("再 輸 入 一 次 ：");
  if (InputLine(again, PASSWORD_LEN, INPUT_ESCAPE | INPUT_PASSWORD) == KEY_ESC) return false;
  if (std::strcmp(plain, again) != 0) {
    ShowError(ERR_MISMATCH);
    return false;
  }
  return true;
}

}  // namespace

int SetPasswords(BootItem* entries) {
  int choice = PickChoice(CHOICES, 4);
  if (choice == 0) return 0;
  PasswordBlock* block = &gs_MenuBlock.menu.systemPassword;
  if (choice == SET_ENTRY || choice == CLEAR_ENTRY) {
    int number = PickBootItem(entries, 1);
    if (number == 0) return 0;
    block = &entries[number - 1].password;
  }
  if (choice == CLEAR_SYSTEM || choice == CLEAR_ENTRY) {
    InfoBox(ClearPasswordBlock(block) ? "完 成 解 除 通 行 碼 ！" : "尚 未 設 定 通 行 碼 ！");
    return 0;
  }
  char plain[PASSWORD_LEN + 1] = {};
  if (!AskNewPassword(plain)) return 0;
  uint8_t salt[PASSWORD_SALT_SIZE];
  if (!PasswordSalt(salt, RandomBytes)) {
    InfoBox("無 法 取 得 亂 數 ！");
    return 0;
  }
  SetPasswordBlock(block, plain, salt);
  return 1;
}
