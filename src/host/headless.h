// The headless front end's keyboard: a key script as the virtual PC's key source.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/key_script.h"

// Writes the screen as path (PNG) and path + ".txt".
using ScreenshotFn = std::function<void(const std::string& path)>;

// Exit status of a run whose key script ran out while the program waited for a key.
constexpr int EXIT_SCRIPT_EXHAUSTED = 3;
// Exit status of a run whose key script has a bad line (as that of a bad host option).
constexpr int EXIT_BAD_SCRIPT = 2;

// Makes the script the virtual keyboard's key source. The script goes on from where it stopped
// whenever the program waits for a key and finds none (as the virtual keyboard tells waiting).
// Then its screenshots are taken, up to a wait, which lets its virtual time pass (the program
// sees the time passed before the script goes on), or up to a keystroke, which goes into the
// keyboard buffer: one per turn. When the script has run out, the program waits in vain: the
// screenshot finalShot is taken (unless empty) and the process ends with EXIT_SCRIPT_EXHAUSTED.
// The script is read as it goes on; a bad line it meets ends the process with a message on
// standard error and EXIT_BAD_SCRIPT.
void RunHeadless(std::unique_ptr<KeyScriptReader> script, ScreenshotFn shot, std::string finalShot);
