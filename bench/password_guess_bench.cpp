// Guesses a second that an attacker who has read a boot menu gets on one core of this machine,
// against the unsalted one-compression form of earlier menus and against the stretched form,
// both with the kernel's own SHA-256; and what that means for trying every password of 6 and of
// 8 printable characters on 16 cores. Each round measures both forms in turn; the figures are
// the medians. There is no target: the summary line gives how many times a guess costs more.
//
//   password_guess_bench [ROUNDS]
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_timing.h"
#include "bootedit/item_settings.h"
#include "bootmgr/kernel.h"

namespace {

constexpr int STRETCHED_GUESSES = 300;
constexpr int CORES = 16;
constexpr double PRINTABLE = 95;
constexpr double YEAR = 365.25 * 24 * 3600;

// The guess number n as a password of eight printable characters.
void Guess(uint32_t n, uint8_t* plain) {
  for (int i = 0; i < 8; ++i) {
    plain[i] = static_cast<uint8_t>(' ' + n % 95);
    n /= 95;
  }
}

// Guesses a second against block over count guesses.
double Rate(const PasswordBlock& block, bool stretched, uint32_t count) {
  uint8_t plain[PASSWORD_LEN] = {};
  const uint8_t* stored = reinterpret_cast<const uint8_t*>(&block);
  uint32_t found = 0;
  double start = Now();
  for (uint32_t n = 0; n < count; ++n) {
    Guess(n, plain);
    uint8_t computed[PASSWORD_LEN];
    if (stretched) {
      StretchPassword(plain, stored + PASSWORD_DIGEST_SIZE, computed);
      found += std::memcmp(computed, stored, PASSWORD_DIGEST_SIZE) == 0;
    } else {
      ScrambleUnsalted(plain, block.seed, computed);
      found += std::memcmp(computed, stored, PASSWORD_LEN) == 0;
    }
  }
  double seconds = Now() - start;
  if (found != 0) std::printf("(a guess matched)\n");
  return count / seconds;
}

void Show(const char* form, double rate) {
  double all6 = PRINTABLE * PRINTABLE * PRINTABLE * PRINTABLE * PRINTABLE * PRINTABLE;
  double all8 = all6 * PRINTABLE * PRINTABLE;
  std::printf(
      "%-34s %12.0f guesses/s; on %d cores every 6 characters in %.3g hours, 8 in %.3g "
      "years\n",
      form, rate, CORES, all6 / rate / CORES / 3600, all8 / rate / CORES / YEAR);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = RoundsArgument(argc, argv, 1);
  const uint8_t salt[PASSWORD_SALT_SIZE] = {0x3C, 0x91, 0x07, 0xE2};
  PasswordBlock stretched;
  SetPasswordBlock(&stretched, "zz~~zz~~", salt);
  PasswordBlock unsalted;
  const uint8_t target[PASSWORD_LEN] = {'z', 'z', '~', '~', 'z', 'z', '~', '~'};
  ScrambleUnsalted(target, 0x5A, reinterpret_cast<uint8_t*>(&unsalted));
  unsalted.seed = 0x5A;

  std::vector<double> olds, nows;
  for (int i = 0; i < rounds; ++i) {
    olds.push_back(Rate(unsalted, false, 5000000));
    nows.push_back(Rate(stretched, true, STRETCHED_GUESSES));
  }
  double old = Median(olds), now = Median(nows);
  std::printf("medians of %d rounds\n", rounds);
  Show("unsalted, one compression:", old);
  char form[64];
  std::snprintf(form, sizeof form, "salted, %u PBKDF2 rounds:", PASSWORD_ROUNDS);
  Show(form, now);
  std::printf("each guess costs %.0f times as much\n", old / now);
  std::printf("RESULT password_guess unsalted_guess %.0f - -\n", old / now);
  return 0;
}
