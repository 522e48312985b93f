// The window's keys as the PC's keystroke words: the keys that type no text, the letters with
// Ctrl or Alt, the modifiers that change a key and those that do not.
#include <gtest/gtest.h>

#include <vector>

#include "host/window_front_end_keys.h"

namespace {

TEST(WindowKeys, KeysBecomeTheirPcKeystrokes) {
  const struct {
    SDL_Keycode sym;
    uint16_t mod;
    std::vector<uint16_t> keystrokes;
  } cases[] = {
      {SDLK_UP, KMOD_NONE, {0x4800}},
      {SDLK_PAGEDOWN, KMOD_NONE, {0x5100}},
      {SDLK_DELETE, KMOD_NONE, {0x5300}},
      {SDLK_HOME, KMOD_NONE, {0x4700}},
      {SDLK_HOME, KMOD_LCTRL, {0x7700}},
      {SDLK_END, KMOD_RCTRL | KMOD_SHIFT, {0x7500}},
      {SDLK_UP, KMOD_LCTRL, {0x4800}},  // Ctrl changes nothing here
      {SDLK_RETURN, KMOD_NONE, {0x1C0D}},
      {SDLK_KP_ENTER, KMOD_NONE, {0x1C0D}},
      {SDLK_ESCAPE, KMOD_NONE, {0x011B}},
      {SDLK_TAB, KMOD_NONE, {0x0F09}},
      {SDLK_TAB, KMOD_LSHIFT, {0x0F00}},
      {SDLK_BACKSPACE, KMOD_NONE, {0x0E08}},
      {SDLK_F1, KMOD_NONE, {0x3B00}},
      {SDLK_F10, KMOD_NONE, {0x4400}},
      {SDLK_F11, KMOD_NONE, {0x8500}},
      {SDLK_F12, KMOD_NONE, {0x8600}},
      {SDLK_c, KMOD_LCTRL, {0x2E03}},
      {SDLK_z, KMOD_RCTRL, {0x2C1A}},
      {SDLK_x, KMOD_LALT, {0x2D00}},
      {SDLK_a, KMOD_RALT, {0x1E00}},
      {SDLK_a, KMOD_NONE, {}},  // typed letters arrive as text
      {SDLK_LSHIFT, KMOD_LSHIFT, {}},
  };
  for (const auto& c : cases) {
    SDL_Keysym key{};
    key.sym = c.sym;
    key.mod = c.mod;
    EXPECT_EQ(WindowKeystrokes(key), c.keystrokes) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

TEST(WindowKeys, TextBecomesKeystrokesCharacterByCharacter) {
  EXPECT_EQ(WindowTextKeystrokes("aB/ "), (std::vector<uint16_t>{0x1E61, 0x3042, 0x352F, 0x3920}));
  // Big5 bytes for a character Big5 has; one it lacks is dropped.
  EXPECT_EQ(WindowTextKeystrokes("\xE6\x98\xAF\xE2\x98\x83x"),
            (std::vector<uint16_t>{0x00AC, 0x004F, 0x2D78}));
}

}  // namespace
