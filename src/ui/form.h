// The form engine: up to FORM_FIELD_LIMIT single-line fields at fixed screen positions, each with
// an optional prompt, a width, a picture of the characters that may be typed, and optional
// routines that compute, check or filter. One form object serves the whole console.
#pragma once

#include <stdint.h>

constexpr int FORM_FIELD_LIMIT = 100;
constexpr int FIELD_WIDTH_LIMIT = 80;

// Form flags. A run applies the flags set before it; FormRun resets them to FORM_RESET_FLAGS.
constexpr uint16_t FORM_DONE = 0x0001;           // the form ends after the current key
constexpr uint16_t FORM_INSERT = 0x0002;         // insert mode; off means overwrite
constexpr uint16_t FORM_AUTO_ADVANCE = 0x0008;   // filling a field's last position acts as Enter
constexpr uint16_t FORM_CENTER_HELP = 0x0010;    // help texts centred on the help row
constexpr uint16_t FORM_BELL = 0x0020;           // bell when a field refuses to be left
constexpr uint16_t FORM_EXIT_AT_ENDS = 0x0040;   // up from the first or down from the last ends
constexpr uint16_t FORM_KEEP_POSITION = 0x0080;  // re-enter a field where it was left, but Enter
constexpr uint16_t FORM_HOME_ON_ENTRY = 0x0200;  // a field is entered at its first position
constexpr uint16_t FORM_ARROWS_CROSS = 0x0400;   // Left and Right cross into the next fields
constexpr uint16_t FORM_IGNORE_KEYS = 0x0800;    // extended keys without a meaning are ignored
constexpr uint16_t FORM_RESET_FLAGS = 0x0A38;

// A compute routine gives the text of a field whenever it is reached; the field is passed
// through. A validator returns nonzero when the text may be left. A key filter returns nonzero
// to drop the key (it may change it). A key handler returns nonzero when it has handled the key;
// it gets the key, the text, the 1-based position, the 1-based field number and the width.
using FieldCompute = const char* (*)();
using FieldValidator = int (*)(const char* text);
using FieldKeyFilter = int (*)(uint16_t* key);
using FieldKeyHandler = int (*)(uint16_t key, char* text, int position, int field, int width);

void FormClearFlags(uint16_t mask);
void FormSetFlags(uint16_t mask);

// Adds a field with its prompt at the 1-based column and row; text is the caller's buffer of
// width + 1 bytes, edited in place. Pictures: "@" and one rule for every position, or one rule
// per position: 9 digits, # digits and a sign first, H hexadecimal digits, A letters, U upper-
// and L lower-case letters, F and T letters stored in upper or lower case, C anything; a picture
// of nothing but 9, H and # makes a numeric field, one with a P a password field. Returns 0, or -1
// when the form is full (or the width is below 1); draws nothing.
int FormAddField(int column, int row, const char* prompt, int width, char* text, const char* help,
                 const char* picture, bool protect, FieldCompute compute, FieldValidator validator,
                 FieldKeyFilter filter, FieldKeyHandler handler);
int FormAddSimple(int column, int row, const char* prompt, int width, char* text,
                  const char* picture);

// Edits the fields from the initial one (1-based): 0 when the form ended with Escape, else 1.
int FormRun(int initial);
uint16_t FormLastKey();
