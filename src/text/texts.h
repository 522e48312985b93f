// The console's texts in both its languages: every text is named once in the catalogue
// (text/catalogue.h) with its Chinese and its English form side by side, and Text gives the form
// of the language chosen at start-up.
#pragma once

#include <stdint.h>

#include "text/language.h"

enum TextId : uint16_t {
#define TEXT(id, zh, en) id,
#define TEXT_FIELD(id, zh, en, cells) id,
#include "text/catalogue.h"
#undef TEXT
#undef TEXT_FIELD
  TEXT_COUNT
};

extern uint8_t gs_Language;

// The text in gs_Language (Big5 at run time, like every text of the program).
const char* Text(TextId id);
