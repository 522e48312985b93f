// The password gate and the virtual keys. A password is kept in a one-way form: the first 11
// bytes of SHA-256 over the seed byte and the password padded with zeros to 11 bytes.
#include "bios/keyboard.h"
#include "bootmgr/kernel.h"
#include "bootmgr/kernel_data.h"
#include "bootmgr/kernel_sha256.h"
#include "screen/text_screen.h"

namespace {

constexpr uint8_t COLOR_PROMPT = 0x4F;
constexpr uint8_t COLOR_BOX = 0x1F;
constexpr uint8_t ECHO_MARK = 0x03;

bool Opens(const PasswordBlock* block, const uint8_t* input) {
  if (block->seed == 0) return false;
  uint8_t scrambled[PASSWORD_LEN];
  ScramblePassword(input, block->seed, scrambled);
  for (int i = 0; i < PASSWORD_LEN; ++i) {
    if (scrambled[i] != block->scrambled[i]) return false;
  }
  return true;
}

}  // namespace

void ScramblePassword(const uint8_t* plain, uint8_t seed, uint8_t* out) {
  uint8_t message[1 + PASSWORD_LEN];
  message[0] = seed;
  for (int i = 0; i < PASSWORD_LEN; ++i) message[1 + i] = plain[i];
  uint8_t digest[SHA256_SIZE];
  Sha256(message, sizeof message, digest);
  for (int i = 0; i < PASSWORD_LEN; ++i) out[i] = digest[i];
}

int AskPasswords(const PasswordBlock* system, const PasswordBlock* entry) {
  SetColor(COLOR_PROMPT);
  for (;;) {
    ClearArea(22, 11, 57, 13);
    DrawFrame(24, 12, 57, 14, nullptr);
    GotoXY(25, 12);
    PutString(gs_KernelData.texts.passwordPrompt);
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
          input[--length] = 0;
        }
        continue;
      }
      if (length == PASSWORD_LEN) continue;
      input[length++] = static_cast<uint8_t>(key);
      PutChar(ECHO_MARK);
    }
    if (Opens(system, input) || Opens(entry, input)) break;
    GotoXY(25, 12);
    PutString(gs_KernelData.texts.wrongPassword);
    ReadKey();
  }
  SetColor(COLOR_BOX);
  return 0;
}

void FeedVirtualKeys(const BootItem* item) {
  while (KeyPressed()) ReadKey();
  int count = item->keyCount <= MAX_VKEYS ? item->keyCount : MAX_VKEYS;
  for (int k = 0; k < count; ++k) StuffKey(item->keys[k]);
}
