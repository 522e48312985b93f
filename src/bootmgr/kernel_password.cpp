// The password gate and the virtual keys. A password is kept in a one-way form, stretched so that
// every guess costs as much as the check at boot.
#include "bios/keyboard.h"
#include "bootmgr/kernel.h"
#include "bootmgr/kernel_data.h"
#include "bootmgr/kernel_sha256.h"
#include "screen/text_screen.h"

namespace {

// Shows the password prompt, checks what is typed against the stored blocks, and queues an entry's
// stored keystrokes. AskPasswords collects the input and hands it to PasswordOpens, which tries
// the stretched form first and the unsalted one second. Both forms hash a full PASSWORD_LEN bytes,
// so a shorter password has to be padded with zeros before it gets there.
constexpr uint8_t COLOR_PROMPT = 0x4F;
constexpr uint8_t COLOR_BOX = 0x1F;
constexpr uint8_t ECHO_MARK = 0x03;

bool Same(const uint8_t* a, const uint8_t* b, int size) {
  for (int i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

void StretchPassword(const uint8_t* plain, const uint8_t salt[PASSWORD_SALT_SIZE],
                     uint8_t digest[PASSWORD_DIGEST_SIZE]) {
  Pbkdf2Sha256(plain, PASSWORD_LEN, salt, PASSWORD_SALT_SIZE, PASSWORD_ROUNDS, digest,
               PASSWORD_DIGEST_SIZE);
}

// Hashes the seed byte followed by the plain bytes and keeps the first PASSWORD_LEN bytes of the
// digest.
void ScrambleUnsalted(const uint8_t* plain, uint8_t seed, uint8_t out[PASSWORD_LEN]) {
  uint8_t message[1 + PASSWORD_LEN];
  message[0] = seed;
  for (int i = 0; i < PASSWORD_LEN; ++i) message[1 + i] = plain[i];
  uint8_t digest[SHA256_SIZE];
  Sha256(message, sizeof message, digest);
  for (int i = 0; i < PASSWORD_LEN; ++i) out[i] = digest[i];
}

// The unsalted form's 88 bits are no shortcut against a salted block: matching them by chance
// takes far more guesses than the stretched digest does.
bool PasswordOpens(const PasswordBlock* block, const uint8_t* input) {
  // A zero seed marks a password that is not set, and such a block opens for no input.
  if (block->seed == 0) return false;
  const uint8_t* stored = reinterpret_cast<const uint8_t*>(block);
  uint8_t computed[PASSWORD_LEN];
  StretchPassword(input, stored + PASSWORD_DIGEST_SIZE, computed);
  if (Same(computed, stored, PASSWORD_DIGEST_SIZE)) return true;
  ScrambleUnsalted(input, block->seed, computed);
  return Same(computed, stored, PASSWORD_LEN);
}

int AskPasswords(const PasswordBlock* system, const PasswordBlock* entry) {
  SetColor(COLOR_PROMPT);
  for (;;) {
    ClearArea(22, 11, 57, 13);
    DrawFrame(24, 12, 57, 14, nullptr);
    GotoXY(25, 12);
    PutString(MenuText(KERNEL_PASSWORD_PROMPT));
    uint8_t input[PASSWORD_LEN] = {};
    int length = 0;
    for (;;) {
      uint16_t key = ReadKey();
      if (key == KEY_ESC) {
        SetColor(COLOR_BOX);
        return 1;
      }
      if (key == KEY_ENTER) break;
      if (key == KEY_BACKSPACE) {
        if (length > 0) {
          PutChar('\b');
          PutChar(' ');
          PutChar('\b');
          // Back to zero because the padding is hashed too: a leftover character would give
          // another digest.
          input[--length] = 0;
        }
        continue;
      }
      if (length == PASSWORD_LEN) continue;
      input[length++] = static_cast<uint8_t>(key);
      PutChar(ECHO_MARK);
    }
    // Either password is enough. With neither block set nothing matches, and Esc is the one way
    // out.
    if (PasswordOpens(system, input) || PasswordOpens(entry, input)) break;
    GotoXY(25, 12);
    PutString(MenuText(KERNEL_WRONG_PASSWORD));
    ReadKey();
  }
  SetColor(COLOR_BOX);
  return 0;
}

// Waiting keystrokes are discarded first, so that the stored ones do not queue up behind them.
void FeedVirtualKeys(const BootItem* item) {
  while (KeyPressed()) ReadKey();
  int count = item->keyCount <= MAX_VKEYS ? item->keyCount : MAX_VKEYS;
  for (int k = 0; k < count; ++k) StuffKey(item->keys[k]);
}
