// Ready-made inputs built on the form engine: a line at the cursor, numbers with a range, the
// cylinder/head/sector/linear-sector dialog, a yes/no answer on the message line, and the
// file-name prompt with its overwrite question.
#pragma once

#include <stdint.h>

// InputLine flags.
constexpr uint16_t INPUT_ESCAPE = 0x0001;  // Escape ends the input (else it is ignored)
constexpr uint16_t INPUT_END_WHEN_FULL = 0x0002;
constexpr uint16_t INPUT_EMPTY_IS_MIN = 0x0004;  // InputNumber: an empty input means min
constexpr uint16_t INPUT_PASSWORD = 0x0008;      // shown as "!", arrows ignored, blank afterwards
constexpr uint16_t INPUT_HEX = 0x0010;           // hexadecimal digits (InputNumber: base 16)
constexpr uint16_t INPUT_SPACE = 0x0020;         // the space bar may be typed
constexpr uint16_t INPUT_EDIT = 0x0040;          // edit the text already in the buffer
constexpr uint16_t INPUT_DECIMAL = 0x0100;       // decimal digits
constexpr uint16_t INPUT_SIGNED = 0x0200;        // decimal digits with a leading sign
constexpr uint16_t INPUT_NO_UP_DOWN = 0x0400;
constexpr uint16_t INPUT_NO_LEFT_RIGHT = 0x0800;

// One field of width characters at the cursor, text being the caller's buffer of width + 1
// bytes; the cursor ends at the start of the field. Returns the key that ended the input: Enter,
// F2, or Escape where allowed.
uint16_t InputLine(char* text, int width, uint16_t flags);

// A number between min and max (exchanged when min > max) in a field of at most 10 characters,
// asked again until it is in range. Escape leaves *value unchanged. Returns the key.
uint16_t InputNumber(uint32_t* value, uint32_t min, uint32_t max, int width, uint16_t flags);
uint16_t InputNumber16(uint16_t* value, uint16_t min, uint16_t max, int width, uint16_t flags);

// The dialog of cylinder, head, sector and linear sector on the working drive. A linear sector
// typed in is used when it lies on the drive; otherwise the CHS fields give the linear sector.
// The values are updated whatever the key that ended the dialog; returns that key.
uint16_t InputCHS(uint32_t* cylinder, uint32_t* head, uint32_t* sector, uint32_t* linear);

// Asks on the message line until Y or N: 1 for Y.
int AskYesNoOnLine(const char* text);

// Asks for a file name on the message line: 1 when a name was entered and not escaped.
int InputFileName(char* name, int width);
// 1 when the file does not exist or the user allows overwriting it.
int ConfirmOverwrite(const char* name);
// A file name typed in from empty: 1 when one is given and, for a file to be written, may be
// overwritten; 0 after Escape, an empty name, No to overwriting, or a name that is a drive or no
// regular file (a box says so).
int AskFileName(char* name, int width, bool forWriting);
// A name of a file to write, asked again after No to overwriting or after a name that is a drive
// or no regular file (a box says so): 0 only after Escape or an empty name.
int AskNameToWrite(char* name, int width);
