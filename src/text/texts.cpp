// The two tables of the catalogue, indexed by TextId.
#include "text/texts.h"

uint8_t gs_Language = LANGUAGE_ZH;

namespace {

// Both tables and TextId expand the same catalogue, each macro picking one column, so a catalogue
// line has the same index in all three. The extra last element has index TEXT_COUNT.
const char* const CHINESE[TEXT_COUNT + 1] = {
#define TEXT(id, zh, en) zh,
#define TEXT_FIELD(id, zh, en, cells) zh,
#include "text/catalogue.h"
#undef TEXT
#undef TEXT_FIELD
    ""};

const char* const ENGLISH[TEXT_COUNT + 1] = {
#define TEXT(id, zh, en) en,
#define TEXT_FIELD(id, zh, en, cells) en,
#include "text/catalogue.h"
#undef TEXT
#undef TEXT_FIELD
    ""};

}  // namespace

const char* Text(TextId id) {
  return (gs_Language == LANGUAGE_EN ? ENGLISH : CHINESE)[id];
}
