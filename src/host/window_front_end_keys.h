// The keys and text of the SDL window as BIOS keystrokes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The keystroke of a key pressed: the keys that type no text (arrows, function keys, Enter,
// Escape...) and the letters with Ctrl or Alt. Empty for the keys whose text arrives as text
// input, and for keys without a PC counterpart.
std::vector<uint16_t> WindowKeystrokes(const SDL_Keysym& key);

// The keystrokes that type a text (UTF-8, as SDL's text input gives it), character by
// character: ASCII by its key, other characters by their Big5 bytes; characters that Big5 does
// not have are dropped.
std::vector<uint16_t> WindowTextKeystrokes(const char* utf8);
