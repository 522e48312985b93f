// The boot menu's text form (the format is described in menu_text.h): written from a record and
// read back into one, with the line of every fault.
#include "bootmgr/menu_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "text/language.h"
#include "text/texts.h"

namespace {

// Writes a boot menu record as lines of text and parses such text back into a record. MenuToText
// prints the settings and then a block for each entry, using the small formatting helpers.
// MenuFromText walks the lines, looks the name up in SETTINGS or, once an entry has begun, in
// ENTRY_FIELDS, and calls the reader found there. A reader stores into the record inside Reading,
// or returns false with the reason in why, to which MenuFromText adds the line and the name. The
// caller's block is assigned after the last check, so a faulty text leaves it unchanged.
constexpr uint8_t FIRST_HARD_DISK = 0x80;
// Two digits for a byte: 24 for the block's 12 bytes.
constexpr int PASSWORD_HEX_DIGITS = 2 * sizeof(PasswordBlock);

// --- Writing ---

std::string Hex(unsigned value, int digits) {
  // Room for the eight digits of a 32-bit value and the ending zero. The digits argument is a
  // minimum width, so a larger value is not cut.
  char text[9];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Hard disks count from 1: 80h becomes 1 and 81h becomes 2. Other nonzero drives keep their hex
// number, 01h for drive 1, so Drive can tell them from a hard disk.
std::string DriveText(uint8_t drive) {
  if (drive >= FIRST_HARD_DISK) return std::to_string(drive - FIRST_HARD_DISK + 1);
  if (drive == 0) return "floppy";
  return Hex(drive, 2) + "h";
}

std::string YesNo(uint8_t value) {
  return value != 0 ? "yes" : "no";
}

// The seed decides between set and none. A block with a zero seed but other bytes left in it is
// written as none with its digits, so that reading the text restores the same bytes.
std::string PasswordText(const PasswordBlock& block) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&block);
  bool any = false;
  std::string hex;
  for (size_t i = 0; i < sizeof block; ++i) {
    any = any || bytes[i] != 0;
    hex += Hex(bytes[i], 2);
  }
  if (block.seed != 0) return "set " + hex;
  return any ? "none " + hex : "none";
}

// A blank at either end is written as \x20 because the parser trims blanks around a value. Control
// bytes and those from 7Fh up are escaped too, which keeps the text plain ASCII. A blank, an A and
// a backslash come out as \x20A\\.
std::string DescriptionText(const char* description) {
  size_t length = strnlen(description, DESCRIPTION_SIZE - 1);
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    uint8_t c = static_cast<uint8_t>(description[i]);
    bool atEnd = i == 0 || i + 1 == length;
    if (c == '\\') {
      text += "\\\\";
    } else if (c < 0x20 || c >= 0x7F || (c == ' ' && atEnd)) {
      text += "\\x" + Hex(c, 2);
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

// The count is limited to the array's size, so a record with a damaged keyCount is not read past
// its keys.
std::string KeysText(const BootItem& item) {
  int count = item.keyCount < MAX_VKEYS ? item.keyCount : MAX_VKEYS;
  if (count == 0) return "none";
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += Hex(item.keys[i], 4);
  }
  return text;
}

std::string HiddenText(const BootItem& item) {
  std::string text;
  for (const HiddenRef& ref : item.hiddenList) {
    // The first slot with drive 0 ends the list; a full list has no such slot and ends with the
    // array.
    if (ref.drive == 0) break;
    if (!text.empty()) text += " ";
    text += DriveText(ref.drive) + ":" + std::to_string(ref.partition);
  }
  return text.empty() ? "none" : text;
}

// --- Reading ---

struct Reading {
  // The record under construction. It starts as zeros, and readers rely on that: for none most of
  // them store nothing.
  BootMenuBlock block;
  int entries = -1;  // from the "entries" line
  int count = 0;     // entry blocks begun
  int line = 0;
  // Passwords given as "-": the owner, 0 for the system password or the entry's number, and the
  // line that asked.
  std::vector<AskedPassword> asked;

  // Valid once an entry line has raised count to 1 or more; the readers in ENTRY_FIELDS run only
  // after that.
  BootItem& Item() { return block.items[count - 1]; }
};

using ReadField = bool (*)(const std::string& value, Reading& r, std::string& why);

// One row of a table that maps a line's name to its reader. The row's index also selects its slot
// in the seen vectors.
struct Field {
  const char* name;
  ReadField read;
  bool optional = false;  // a text without the line keeps the record's zero (texts written
                          // before the line existed)
};

// Splits at runs of blanks and tabs, so no word is empty and a blank value gives an empty list.
std::vector<std::string> Words(const std::string& value) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < value.size()) {
    size_t start = value.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    size_t end = value.find_first_of(" \t", start);
    if (end == std::string::npos) end = value.size();
    words.push_back(value.substr(start, end - start));
    at = end;
  }
  return words;
}

// The whole text has to be digits of the base: from_chars takes no sign for an unsigned value, no
// leading blank and no 0x, and stop == end refuses a tail as in 12x. Overflow shows up in error.
// After a failed range check value may already be changed, so callers use it only on true.
bool Number(const std::string& text, unsigned low, unsigned high, unsigned& value, int base = 10) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  return !text.empty() && error == std::errc() && stop == end && value >= low && value <= high;
}

bool Fail(std::string& why, const std::string& text) {
  why = text;
  return false;
}

// The inverse of DriveText: 1 gives 80h, 128 gives FFh, and 7Fh stays 7Fh. The form with h needs
// exactly two hex digits and stops at 7Fh, so a hard disk has a single spelling. On failure drive
// is not set.
bool Drive(const std::string& text, uint8_t& drive) {
  unsigned value;
  if (text == "floppy") {
    drive = 0;
  } else if (text.size() == 3 && text[2] == 'h' && Number(text.substr(0, 2), 1, 0x7F, value, 16)) {
    drive = static_cast<uint8_t>(value);
  } else if (Number(text, 1, 0x100 - FIRST_HARD_DISK, value)) {
    drive = static_cast<uint8_t>(FIRST_HARD_DISK + value - 1);
  } else {
    return false;
  }
  return true;
}

// Stores exactly 1 or 0. YesNo writes yes for any nonzero byte, so a flag of 5 comes back as 1.
bool YesNoValue(const std::string& value, uint8_t& field, std::string& why) {
  if (value != "yes" && value != "no") return Fail(why, "expected yes or no, not '" + value + "'");
  field = value == "yes" ? 1 : 0;
  return true;
}

// "none", "none HEX", "set HEX" or "-" into block; owner names it in asked.
bool PasswordValue(const std::string& value, PasswordBlock& block, int owner, Reading& r,
                   std::string& why) {
  if (value == "-") {
    // The block stays zero, which counts as no password until the caller fills it in.
    r.asked.push_back({owner, r.line});
    return true;
  }
  if (value == "none") return true;
  std::vector<std::string> words = Words(value);
  const char* expected = "expected none, - (given from outside) or set and 24 hex digits";
  if (words.size() != 2 || (words[0] != "set" && words[0] != "none") ||
      words[1].size() != PASSWORD_HEX_DIGITS) {
    return Fail(why, expected);
  }
  // Digit pairs go into the block in byte order, as PasswordText wrote them, which puts the seed
  // in the last pair. Bytes stored before a bad pair do no harm, since the whole record is dropped
  // on an error.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&block);
  for (size_t i = 0; i < sizeof block; ++i) {
    unsigned byte;
    if (!Number(words[1].substr(2 * i, 2), 0, 0xFF, byte, 16)) return Fail(why, expected);
    bytes[i] = static_cast<uint8_t>(byte);
  }
  // The word and the seed have to agree, because PasswordOpens goes by the seed: a block called
  // set with a zero seed would open for nobody.
  if ((words[0] == "set") != (block.seed != 0)) {
    return Fail(why, words[0] == "set" ? "a set password has a nonzero last byte (its seed)"
                                       : "a password that is none has a zero last byte");
  }
  return true;
}

bool ReadEntries(const std::string& value, Reading& r, std::string& why) {
  unsigned n;
  if (!Number(value, 0, MAX_BOOT_ITEMS, n)) return Fail(why, "expected a number from 0 to 15");
  r.entries = static_cast<int>(n);
  // The promised count goes into the record at once; MenuFromText compares it with the entry
  // blocks found before it hands the record out.
  r.block.menu.itemCount = static_cast<uint8_t>(n);
  return true;
}

// None is stored as 0. The number is not compared with the count of entries: for a default outside
// the menu RunBootMenu starts on entry 1.
bool ReadDefault(const std::string& value, Reading& r, std::string& why) {
  unsigned n = 0;
  if (value != "none" && !Number(value, 1, 255, n)) {
    return Fail(why, "expected an entry number or none");
  }
  r.block.menu.defaultItem = static_cast<uint8_t>(n);
  return true;
}

bool ReadRememberLast(const std::string& value, Reading& r, std::string& why) {
  return YesNoValue(value, r.block.menu.lastIsDefault, why);
}

// None and 0 differ: -1 means no countdown, while 0 lets the default entry start without waiting.
bool ReadTimer(const std::string& value, Reading& r, std::string& why) {
  unsigned n;
  if (value == "none") {
    r.block.menu.timer = -1;
  } else if (Number(value, 0, MAX_TIMER, n)) {
    r.block.menu.timer = static_cast<int16_t>(n);
  } else {
    return Fail(why, "expected seconds from 0 to 99 or none");
  }
  return true;
}

bool ReadLanguage(const std::string& value, Reading& r, std::string& why) {
  if (value != "zh" && value != "en") return Fail(why, "expected zh or en");
  r.block.menu.language = value == "en" ? LANGUAGE_EN : LANGUAGE_ZH;
  return true;
}

bool ReadSystemPassword(const std::string& value, Reading& r, std::string& why) {
  return PasswordValue(value, r.block.menu.systemPassword, 0, r, why);
}

// Undoes the escapes of DescriptionText. Limits apply to the decoded text, so \x41 counts as one
// character.
bool ReadDescription(const std::string& value, Reading& r, std::string& why) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      text += value[i];
    } else if (i + 1 < value.size() && value[i + 1] == '\\') {
      text += '\\';
      ++i;
    } else {
      unsigned byte;
      // The length test makes sure both digits are there: \x4 at the end of a value is refused. 00
      // is refused because a zero byte would end the description early.
      if (i + 3 >= value.size() || value[i + 1] != 'x' ||
          !Number(value.substr(i + 2, 2), 1, 0xFF, byte, 16)) {
        return Fail(why, "a backslash starts \\\\ or \\xHH (HH not 00)");
      }
      text += static_cast<char>(byte);
      // Skips x and the two digits; the loop's own step passes the backslash.
      i += 3;
    }
  }
  if (text.size() >= DESCRIPTION_SIZE) return Fail(why, "a description has at most 15 characters");
  if (text.find_first_not_of(' ') == std::string::npos) {
    return Fail(why, "a description needs a character other than a blank");
  }
  // No zero is copied. At most 15 of the 16 bytes are filled, and the cleared record supplies the
  // ending zero.
  std::memcpy(r.Item().description, text.data(), text.size());
  return true;
}

bool ReadDisk(const std::string& value, Reading& r, std::string& why) {
  if (!Drive(value, r.Item().bootDrive)) {
    return Fail(why, "expected a hard disk number from 1 to 128, floppy, or 01h to 7Fh");
  }
  return true;
}

bool ReadPartition(const std::string& value, Reading& r, std::string& why) {
  unsigned n;
  if (!Number(value, 0, 255, n)) return Fail(why, "expected a partition number from 0 to 255");
  r.Item().partition = static_cast<uint8_t>(n);
  return true;
}

bool ReadKeys(const std::string& value, Reading& r, std::string& why) {
  if (value == "none") return true;
  std::vector<std::string> words = Words(value);
  if (words.size() > MAX_VKEYS) return Fail(why, "at most 10 virtual keys");
  BootItem& item = r.Item();
  for (size_t i = 0; i < words.size(); ++i) {
    unsigned word;
    // Exactly four digits, so 1C0D is a key and C0D is not; KeysText writes the same width.
    if (words[i].size() != 4 || !Number(words[i], 0, 0xFFFF, word, 16)) {
      return Fail(why, "a key is a keystroke word of 4 hex digits, not '" + words[i] + "'");
    }
    item.keys[i] = static_cast<uint16_t>(word);
  }
  // Set after the loop, when the words have all been accepted.
  item.keyCount = static_cast<uint16_t>(words.size());
  return true;
}

bool ReadPassword(const std::string& value, Reading& r, std::string& why) {
  // r.count is the number of the open entry, counted from 1, so it cannot be mistaken for owner 0,
  // the system password.
  return PasswordValue(value, r.Item().password, r.count, r, why);
}

bool ReadHidden(const std::string& value, Reading& r, std::string& why) {
  if (value == "none") return true;
  std::vector<std::string> words = Words(value);
  if (words.size() > MAX_HIDDEN_REFS) return Fail(why, "at most 20 hidden partitions");
  BootItem& item = r.Item();
  int previous = -1;
  for (size_t i = 0; i < words.size(); ++i) {
    size_t colon = words[i].find(':');
    uint8_t drive;
    unsigned partition;
    // The order matters: the colon is known to exist before the text is cut there, and Drive has
    // set drive before it is compared. Floppies and the drives below 80h are refused here.
    if (colon == std::string::npos || !Drive(words[i].substr(0, colon), drive) ||
        drive < FIRST_HARD_DISK || !Number(words[i].substr(colon + 1), 1, 255, partition)) {
      return Fail(why,
                  "a hidden partition is DISK:PARTITION of a hard disk, not '" + words[i] + "'");
    }
    // The same key as in ItemIsSound, which demands the same order. 1:5 2:1 gives 8005h, 8101h and
    // passes; 2:1 1:5 fails, and so does a repeated pair.
    int key = drive << 8 | partition;
    if (key <= previous) return Fail(why, "hidden partitions go in ascending order, each once");
    previous = key;
    item.hiddenList[i] = {drive, static_cast<uint8_t>(partition)};
  }
  return true;
}

bool ReadSwap(const std::string& value, Reading& r, std::string& why) {
  uint8_t swap;
  if (!YesNoValue(value, swap, why)) return false;
  // The text says whether to swap and the record whether not to, so the value is inverted here and
  // in MenuToText.
  r.Item().noSwap = swap ? 0 : 1;
  return true;
}

bool ReadKeepActive(const std::string& value, Reading& r, std::string& why) {
  return YesNoValue(value, r.Item().keepActive, why);
}

bool ReadHideSameClass(const std::string& value, Reading& r, std::string& why) {
  return YesNoValue(value, r.Item().hideSameClass, why);
}

// Names must match what MenuToText prints. Lines may come in a different order from the table, but
// those required must precede the first entry.
constexpr Field SETTINGS[] = {
    {"entries", ReadEntries},
    {"default", ReadDefault},
    {"remember-last", ReadRememberLast},
    {"timer", ReadTimer},
    {"language", ReadLanguage, true},
    {"system-password", ReadSystemPassword},
};
constexpr int SETTING_COUNT = sizeof SETTINGS / sizeof SETTINGS[0];

// Lines inside an entry may come in any order as well; the table's order decides which missing one
// is reported first.
constexpr Field ENTRY_FIELDS[] = {
    {"description", ReadDescription},
    {"disk", ReadDisk},
    {"partition", ReadPartition},
    {"keys", ReadKeys},
    {"password", ReadPassword},
    {"hidden", ReadHidden},
    {"swap", ReadSwap},
    {"keep-active", ReadKeepActive},
    {"hide-same-class", ReadHideSameClass},
};
constexpr int ENTRY_FIELD_COUNT = sizeof ENTRY_FIELDS / sizeof ENTRY_FIELDS[0];

int FindField(const Field* fields, int count, const std::string& name) {
  for (int i = 0; i < count; ++i) {
    if (name == fields[i].name) return i;
  }
  return -1;
}

std::string LineError(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// The first field of the group that no line gave, or null.
const char* Missing(const Field* fields, int count, const std::vector<int>& seen) {
  // seen holds the line number that gave a field. Lines count from 1, so 0 means the field was not
  // given.
  for (int i = 0; i < count; ++i) {
    if (seen[i] == 0 && !fields[i].optional) return fields[i].name;
  }
  return nullptr;
}

// Entry r.count is complete and sound: the checks that need all its lines.
bool CloseEntry(Reading& r, const std::vector<int>& seen, int entryLine, std::string& error) {
  // No entry is open yet at the first entry line, or at the end of a text without entries.
  if (r.count == 0) return true;
  if (const char* name = Missing(ENTRY_FIELDS, ENTRY_FIELD_COUNT, seen)) {
    error =
        LineError(entryLine, "entry " + std::to_string(r.count) + " has no '" + name + "' line");
    return false;
  }
  const BootItem& item = r.Item();
  // Waits for the end of the entry because disk, partition and hidden may come in any order.
  // Unused slots hold 0:0 and would match a floppy entry with partition 0, hence the test for
  // drive 0.
  for (const HiddenRef& ref : item.hiddenList) {
    if (ref.drive == item.bootDrive && ref.partition == item.partition && ref.drive != 0) {
      error = LineError(seen[FindField(ENTRY_FIELDS, ENTRY_FIELD_COUNT, "hidden")],
                        "an entry cannot hide the partition it starts");
      return false;
    }
  }
  return true;
}

}  // namespace

std::string MenuToText(const BootMenuBlock& block) {
  const BootMenu& menu = block.menu;
  // The limited count is also the one printed, so the entries line agrees with the blocks that
  // follow.
  int count = menu.itemCount < MAX_BOOT_ITEMS ? menu.itemCount : MAX_BOOT_ITEMS;
  std::string text = "# Korvana boot menu\n";
  text += "entries: " + std::to_string(count) + "\n";
  text += "default: " + (menu.defaultItem == 0 ? "none" : std::to_string(menu.defaultItem)) + "\n";
  text += "remember-last: " + YesNo(menu.lastIsDefault) + "\n";
  text += "timer: " + (menu.timer < 0 ? "none" : std::to_string(menu.timer)) + "\n";
  text += std::string("language: ") + (menu.language == LANGUAGE_EN ? "en" : "zh") + "\n";
  text += "system-password: " + PasswordText(menu.systemPassword) + "\n";
  for (int i = 0; i < count; ++i) {
    const BootItem& item = block.items[i];
    text += "entry " + std::to_string(i + 1) + "\n";
    text += "  description: " + DescriptionText(item.description) + "\n";
    text += "  disk: " + DriveText(item.bootDrive) + "\n";
    text += "  partition: " + std::to_string(item.partition) + "\n";
    text += "  keys: " + KeysText(item) + "\n";
    text += "  password: " + PasswordText(item.password) + "\n";
    text += "  hidden: " + HiddenText(item) + "\n";
    text += "  swap: " + YesNo(item.noSwap == 0) + "\n";
    text += "  keep-active: " + YesNo(item.keepActive) + "\n";
    text += "  hide-same-class: " + YesNo(item.hideSameClass) + "\n";
  }
  return text;
}

bool MenuFromText(const std::string& text, BootMenuBlock& block, std::string& error,
                  std::vector<AskedPassword>* asked) {
  Reading r;
  // Clears the record alone, not the whole Reading, which holds a vector.
  std::memset(&r.block, 0, sizeof r.block);
  // The text carries no signature, and the final assignment replaces the caller's block including
  // its signature.
  std::memcpy(r.block.signature, MENU_SIGNATURE, sizeof MENU_SIGNATURE);
  r.block.menu.language = gs_Language;  // a text without the line: the console's
  std::vector<int> settingSeen(SETTING_COUNT), entrySeen(ENTRY_FIELD_COUNT);
  int entryLine = 0;
  size_t at = 0;
  while (at < text.size()) {
    ++r.line;
    size_t end = text.find('\n', at);
    // Even the last line needs its newline; without it a text cut inside a value, such as timer:
    // 30 reduced to timer: 3, could pass as complete.
    if (end == std::string::npos) {
      error = LineError(r.line, "the line has no end: the text is cut short");
      return false;
    }
    std::string line = text.substr(at, end - at);
    at = end + 1;
    size_t first = line.find_first_not_of(" \t");
    // Skipped lines are still counted, so that reported numbers match the text. A # further along
    // belongs to the value.
    if (first == std::string::npos || line[first] == '#') continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
    // The blank after entry keeps the entries: setting from matching.
    if (line.compare(0, 6, "entry ") == 0) {
      // With the settings complete before the first entry, r.entries holds a real count when it is
      // compared below.
      if (const char* name = Missing(SETTINGS, SETTING_COUNT, settingSeen)) {
        error = LineError(r.line, std::string("the '") + name + "' line must come before it");
        return false;
      }
      // The next entry line is what ends the previous entry, so its checks run before count moves
      // on.
      if (!CloseEntry(r, entrySeen, entryLine, error)) return false;
      unsigned number;
      if (!Number(line.substr(6), 1, MAX_BOOT_ITEMS, number) ||
          static_cast<int>(number) != r.count + 1) {
        error = LineError(r.line, "expected 'entry " + std::to_string(r.count + 1) + "'");
        return false;
      }
      // Since entries is at most MAX_BOOT_ITEMS, this also keeps Item() inside the array.
      if (r.count == r.entries) {
        error = LineError(
            r.line, "more entries than the " + std::to_string(r.entries) + " that 'entries' gives");
        return false;
      }
      ++r.count;
      entryLine = r.line;
      // A new entry starts with none of its lines seen; otherwise its description would count as a
      // repeat.
      entrySeen.assign(ENTRY_FIELD_COUNT, 0);
      continue;
    }
    // The first colon separates name and value, so in hidden: 1:5 the second one stays in the
    // value.
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
      error = LineError(r.line, "expected NAME: VALUE or entry N");
      return false;
    }
    std::string name = line.substr(0, colon);
    name.erase(name.find_last_not_of(" \t") + 1);
    size_t valueAt = line.find_first_not_of(" \t", colon + 1);
    std::string value = valueAt == std::string::npos ? "" : line.substr(valueAt);
    bool inEntry = r.count > 0;
    const Field* fields = inEntry ? ENTRY_FIELDS : SETTINGS;
    int fieldCount = inEntry ? ENTRY_FIELD_COUNT : SETTING_COUNT;
    std::vector<int>& seen = inEntry ? entrySeen : settingSeen;
    int index = FindField(fields, fieldCount, name);
    if (index < 0) {
      // A name known to the other table is misplaced rather than unknown, and gets a message that
      // says where it belongs.
      if (FindField(inEntry ? SETTINGS : ENTRY_FIELDS, inEntry ? SETTING_COUNT : ENTRY_FIELD_COUNT,
                    name) < 0) {
        error = LineError(r.line, "unknown setting '" + name + "'");
      } else if (inEntry) {
        error = LineError(r.line, "'" + name + "' belongs before the entries");
      } else {
        error = LineError(r.line, "'" + name + "' belongs to an entry block");
      }
      return false;
    }
    if (seen[index] != 0) {
      error = LineError(r.line,
                        "'" + name + "' again (first on line " + std::to_string(seen[index]) + ")");
      return false;
    }
    // Keeps the line number for the message about a repeat and for CloseEntry's message about
    // hidden.
    seen[index] = r.line;
    std::string why;
    if (!fields[index].read(value, r, why)) {
      error = LineError(r.line, name + ": " + why);
      return false;
    }
  }
  int last = r.line > 0 ? r.line : 1;
  if (const char* name = Missing(SETTINGS, SETTING_COUNT, settingSeen)) {
    error = LineError(last, std::string("the text ends without its '") + name + "' line");
    return false;
  }
  // No entry line follows the last entry, so it is closed here.
  if (!CloseEntry(r, entrySeen, entryLine, error)) return false;
  // Too few is the case left: a surplus entry was refused at its own line.
  if (r.count != r.entries) {
    error = LineError(last, "the text ends after " + std::to_string(r.count) + " of its " +
                                std::to_string(r.entries) + " entries");
    return false;
  }
  // From here nothing can be refused, so block and asked change together or not at all.
  block = r.block;
  if (asked != nullptr) *asked = r.asked;
  return true;
}
