#include "host/window_front_end_keys.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "host/key_script.h"

namespace {

struct WindowKey {
  SDL_Keycode code;
  const char* name;       // as the key script names it
  const char* ctrlName;   // with Ctrl held; null when Ctrl changes nothing
  const char* shiftName;  // with Shift held; null when Shift changes nothing
};

constexpr WindowKey WINDOW_KEYS[] = {
    {SDLK_UP, "Up", nullptr, nullptr},
    {SDLK_DOWN, "Down", nullptr, nullptr},
    {SDLK_LEFT, "Left", nullptr, nullptr},
    {SDLK_RIGHT, "Right", nullptr, nullptr},
    {SDLK_HOME, "Home", "Ctrl-Home", nullptr},
    {SDLK_END, "End", "Ctrl-End", nullptr},
    {SDLK_PAGEUP, "PgUp", nullptr, nullptr},
    {SDLK_PAGEDOWN, "PgDn", nullptr, nullptr},
    {SDLK_INSERT, "Insert", nullptr, nullptr},
    {SDLK_DELETE, "Delete", nullptr, nullptr},
    {SDLK_RETURN, "Enter", nullptr, nullptr},
    {SDLK_KP_ENTER, "Enter", nullptr, nullptr},
    {SDLK_ESCAPE, "Esc", nullptr, nullptr},
    {SDLK_TAB, "Tab", nullptr, "Shift-Tab"},
    {SDLK_BACKSPACE, "Backspace", nullptr, nullptr},
    {SDLK_F1, "F1", nullptr, nullptr},
    {SDLK_F2, "F2", nullptr, nullptr},
    {SDLK_F3, "F3", nullptr, nullptr},
    {SDLK_F4, "F4", nullptr, nullptr},
    {SDLK_F5, "F5", nullptr, nullptr},
    {SDLK_F6, "F6", nullptr, nullptr},
    {SDLK_F7, "F7", nullptr, nullptr},
    {SDLK_F8, "F8", nullptr, nullptr},
    {SDLK_F9, "F9", nullptr, nullptr},
    {SDLK_F10, "F10", nullptr, nullptr},
    {SDLK_F11, "F11", nullptr, nullptr},
    {SDLK_F12, "F12", nullptr, nullptr},
};

}  // namespace

std::vector<uint16_t> WindowKeystrokes(const SDL_Keysym& key) {
  bool ctrl = (key.mod & KMOD_CTRL) != 0;
  bool alt = (key.mod & KMOD_ALT) != 0;
  bool shift = (key.mod & KMOD_SHIFT) != 0;
  for (const WindowKey& k : WINDOW_KEYS) {
    if (k.code != key.sym) continue;
    if (ctrl && k.ctrlName != nullptr) return NamedKeystrokes(k.ctrlName);
    if (shift && k.shiftName != nullptr) return NamedKeystrokes(k.shiftName);
    return NamedKeystrokes(k.name);
  }
  if (key.sym >= SDLK_a && key.sym <= SDLK_z && (ctrl || alt)) {
    char letter = static_cast<char>('A' + (key.sym - SDLK_a));
    return NamedKeystrokes(std::string(ctrl ? "Ctrl-" : "Alt-") + letter);
  }
  return {};
}

std::vector<uint16_t> WindowTextKeystrokes(const char* utf8) {
  std::vector<uint16_t> keystrokes;
  std::string_view text(utf8);
  while (!text.empty()) {
    size_t length = std::max<size_t>(1, Utf8Length(text));
    std::vector<uint16_t> typed = CharacterKeystrokes(text.substr(0, length));
    keystrokes.insert(keystrokes.end(), typed.begin(), typed.end());
    text.remove_prefix(length);
  }
  return keystrokes;
}
