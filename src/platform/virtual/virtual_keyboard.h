// The virtual PC's keyboard: the BIOS keyboard buffer in the BIOS data area and INT 16h, fed by
// a front end through PushKey and a key source. Host-only code.
#pragma once

#include <cstdint>

namespace vpc {

// Keystrokes the buffer holds at most: a ring of 16 words that keeps one slot free.
constexpr int KEY_BUFFER_KEYSTROKES = 15;

// Why the program asks for a key while the buffer is empty: status checks (INT 16h 01h) that
// found none WAITING_POLLS times in a row, or a read (INT 16h 00h) that waits and asks the source
// again until a key arrives. A few empty checks in a row are not waiting (a flush of the keyboard
// before a question, a check for Ctrl-C): the source is not asked then, so it does not feed a key
// that the program would throw away.
enum class KeyWait { POLL, READ };
constexpr int WAITING_POLLS = 8;

// Asked for input whenever the program reads or polls the keyboard and finds the buffer empty,
// after every drive written to was synced (vpc::SyncDrives), and before a read also after the
// drives' caches were released (vpc::ReleaseCaches); it may push keys, advance the
// clock, or return with nothing. Interrupts are enabled while it
// runs, as a waiting BIOS keeps them.
using KeySource = void (*)(KeyWait why);

// Installs INT 16h and empties the buffer. Call after Reset; keeps the key source.
void AttachKeyboard();

void SetKeySource(KeySource source);

// Appends a keystroke word (scan code << 8 | character); false when the buffer is full.
bool PushKey(uint16_t keystroke);

}  // namespace vpc
