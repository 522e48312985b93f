/*
 * Turns SDL input into 16-bit keystrokes along two paths that share no state: key presses go
 * through a table and then the Ctrl and Alt letters, text goes through the character conversion. A
 * press that gives nothing here may still be followed by text input, so the caller handles both
 * events and drops the text of a press that already gave a keystroke.
 */
#include "host/window_front_end_keys.h"

#include <algorithm>
#include <string_view>

#include "host/pc_keystrokes.h"

namespace {

struct WindowKey {
  SDL_Keycode code;
  uint16_t keystroke;
  uint16_t ctrlKeystroke;   // with Ctrl held; 0 when Ctrl changes nothing
  uint16_t shiftKeystroke;  // with Shift held; 0 when Shift changes nothing
};

constexpr WindowKey WINDOW_KEYS[] = {
    {SDLK_UP, KEYSTROKE_UP, 0, 0},
    {SDLK_DOWN, KEYSTROKE_DOWN, 0, 0},
    {SDLK_LEFT, KEYSTROKE_LEFT, 0, 0},
    {SDLK_RIGHT, KEYSTROKE_RIGHT, 0, 0},
    {SDLK_HOME, KEYSTROKE_HOME, KEYSTROKE_CTRL_HOME, 0},
    {SDLK_END, KEYSTROKE_END, KEYSTROKE_CTRL_END, 0},
    {SDLK_PAGEUP, KEYSTROKE_PGUP, 0, 0},
    {SDLK_PAGEDOWN, KEYSTROKE_PGDN, 0, 0},
    {SDLK_INSERT, KEYSTROKE_INSERT, 0, 0},
    {SDLK_DELETE, KEYSTROKE_DELETE, 0, 0},
    {SDLK_RETURN, KEYSTROKE_ENTER, 0, 0},
    {SDLK_KP_ENTER, KEYSTROKE_ENTER, 0, 0},
    {SDLK_ESCAPE, KEYSTROKE_ESC, 0, 0},
    {SDLK_TAB, KEYSTROKE_TAB, 0, KEYSTROKE_SHIFT_TAB},
    {SDLK_BACKSPACE, KEYSTROKE_BACKSPACE, 0, 0},
    {SDLK_F1, FunctionKeystroke(1), 0, 0},
    {SDLK_F2, FunctionKeystroke(2), 0, 0},
    {SDLK_F3, FunctionKeystroke(3), 0, 0},
    {SDLK_F4, FunctionKeystroke(4), 0, 0},
    {SDLK_F5, FunctionKeystroke(5), 0, 0},
    {SDLK_F6, FunctionKeystroke(6), 0, 0},
    {SDLK_F7, FunctionKeystroke(7), 0, 0},
    {SDLK_F8, FunctionKeystroke(8), 0, 0},
    {SDLK_F9, FunctionKeystroke(9), 0, 0},
    {SDLK_F10, FunctionKeystroke(10), 0, 0},
    {SDLK_F11, FunctionKeystroke(11), 0, 0},
    {SDLK_F12, FunctionKeystroke(12), 0, 0},
};

}  // namespace

std::vector<uint16_t> WindowKeystrokes(const SDL_Keysym& key) {
  bool ctrl = (key.mod & KMOD_CTRL) != 0;
  bool alt = (key.mod & KMOD_ALT) != 0;
  bool shift = (key.mod & KMOD_SHIFT) != 0;
  for (const WindowKey& k : WINDOW_KEYS) {
    if (k.code != key.sym) continue;
    // Ctrl is tried before Shift, and a 0 falls through: Ctrl+Up still gives KEYSTROKE_UP.
    if (ctrl && k.ctrlKeystroke != 0) return {k.ctrlKeystroke};
    if (shift && k.shiftKeystroke != 0) return {k.shiftKeystroke};
    return {k.keystroke};
  }
  // Letters without Ctrl or Alt are left to text input. With both held Ctrl wins; SDLK_c gives 'A'
  // + 2 = 'C'.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z && (ctrl || alt)) {
    char letter = static_cast<char>('A' + (key.sym - SDLK_a));
    return {ctrl ? CtrlKeystroke(letter) : AltKeystroke(letter)};
  }
  return {};
}

std::vector<uint16_t> WindowTextKeystrokes(const char* utf8) {
  std::vector<uint16_t> keystrokes;
  std::string_view text(utf8);
  while (!text.empty()) {
    // At least one byte is taken even when Utf8Length gives 0, so that the loop ends.
    size_t length = std::max<size_t>(1, Utf8Length(text));
    std::vector<uint16_t> typed = CharacterKeystrokes(text.substr(0, length));
    keystrokes.insert(keystrokes.end(), typed.begin(), typed.end());
    text.remove_prefix(length);
  }
  return keystrokes;
}
