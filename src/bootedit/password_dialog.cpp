// Setting and clearing the system password and the entries' own passwords.
#include <cstring>

#include "bios/keyboard.h"
#include "bootedit/advanced_settings.h"
#include "bootedit/item_picker.h"
#include "bootedit/item_settings.h"
#include "text/texts.h"
#include "ui/error_box.h"
#include "ui/input_dialogs.h"
#include "ui/message_box.h"
#include "ui/panels.h"

namespace {

// These are the 1-based positions in CHOICES that PickChoice returns, so the two must keep the
// same order.
enum { SET_SYSTEM = 1, CLEAR_SYSTEM = 2, SET_ENTRY = 3, CLEAR_ENTRY = 4 };

constexpr Choice CHOICES[] = {
    {EDIT_PASSWORD_SET_SYSTEM, 13},
    {EDIT_PASSWORD_CLEAR_SYSTEM, 30},
    {EDIT_PASSWORD_SET_ENTRY, 47},
    {EDIT_PASSWORD_CLEAR_ENTRY, 64},
};

// A password typed twice into plain (PASSWORD_LEN + 1 bytes): false after Esc, an empty first
// password, or two different ones (reported).
bool AskNewPassword(char* plain) {
  char again[PASSWORD_LEN + 1] = {};
  ShowMessageLine("%s", Text(EDIT_ASK_PASSWORD));
  if (InputLine(plain, PASSWORD_LEN, INPUT_ESCAPE | INPUT_PASSWORD) == KEY_ESC) return false;
  // An empty first password ends the dialog without an error box, and the stored password stays.
  if (plain[0] == '\0') return false;
  ShowMessageLine("%s", Text(EDIT_ASK_PASSWORD_AGAIN));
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
  // The system password is the starting point; a choice about entries points block at the picked
  // entry's own password instead, so that the steps below serve both.
  PasswordBlock* block = &gs_MenuBlock.menu.systemPassword;
  if (choice == SET_ENTRY || choice == CLEAR_ENTRY) {
    int number = PickBootItem(entries, 1);
    if (number == 0) return 0;
    block = &entries[number - 1].password;
  }
  // Clearing needs neither a new password nor a salt, so it ends here, with a message that tells
  // whether a password was set.
  if (choice == CLEAR_SYSTEM || choice == CLEAR_ENTRY) {
    InfoBox(Text(ClearPasswordBlock(block) ? EDIT_PASSWORD_CLEARED : EDIT_NO_PASSWORD));
    return 0;
  }
  // One byte more than the longest password, for the terminating zero.
  char plain[PASSWORD_LEN + 1] = {};
  if (!AskNewPassword(plain)) return 0;
  uint8_t salt[PASSWORD_SALT_SIZE];
  // The salt is drawn before the block is touched, so a failing random source leaves the old
  // password as it was.
  if (!PasswordSalt(salt, HostRandomBytes)) {
    InfoBox(Text(EDIT_NO_RANDOM));
    return 0;
  }
  SetPasswordBlock(block, plain, salt);
  return 1;
}
