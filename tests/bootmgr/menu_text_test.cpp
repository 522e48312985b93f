// The boot menu's text form: records written as text and read back byte for byte, texts read and
// written back unchanged, and bad or cut texts refused with their line, the record untouched.
#include "bootmgr/menu_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "text/language.h"

namespace {

// Takes the block as raw bytes, so the comparisons cover unused slots and cleared passwords too.
std::vector<uint8_t> Bytes(const BootMenuBlock& b) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
  return std::vector<uint8_t>(p, p + sizeof b);
}

// Clears the whole block first, so that unused slots and fields compare as zero. The signature and
// a timer of -1, for no countdown, are what an empty menu holds besides.
BootMenuBlock Empty() {
  BootMenuBlock b;
  std::memset(&b, 0, sizeof b);
  std::memcpy(b.signature, MENU_SIGNATURE, sizeof MENU_SIGNATURE);
  b.menu.timer = -1;
  return b;
}

// Takes the next slot and counts it, with no check against MAX_BOOT_ITEMS. The block must come
// from Empty(), since the description's end relies on the slot being zero.
BootItem& Add(BootMenuBlock& b, const char* description, uint8_t drive, uint8_t partition) {
  BootItem& item = b.items[b.menu.itemCount++];
  // The slot is zero: the text keeps its zero behind at most DESCRIPTION_SIZE - 1 bytes.
  std::memcpy(item.description, description,
              std::min<size_t>(std::strlen(description), DESCRIPTION_SIZE - 1));
  item.bootDrive = drive;
  item.partition = partition;
  return item;
}

// Gives the bytes before the seed differing values, so that a swapped or dropped byte shows: from
// 10h they run 10h, 21h, 32h and on. The loop stops one byte short, as the seed is the block's
// last byte and is set on its own.
void Fill(PasswordBlock& block, uint8_t first, uint8_t seed) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&block);
  for (size_t i = 0; i + 1 < sizeof block; ++i) bytes[i] = static_cast<uint8_t>(first + 17 * i);
  block.seed = seed;
}

// One record to carry through the text form; make() fills in a block that comes from Empty().
struct RecordCase {
  const char* name;
  std::function<void(BootMenuBlock&)> make;
};

const RecordCase RECORDS[] = {
    {"empty menu", [](BootMenuBlock&) {}},
    {"default, timer and fixed default",
     [](BootMenuBlock& b) {
       // A timer of 0 is a real value and must not come back as -1, which stands for no timer.
       Add(b, "DOS", 0x80, 1);
       Add(b, "Linux", 0x81, 5);
       b.menu.defaultItem = 2;
       b.menu.timer = 0;
     }},
    {"remembered default, countdown, system password, English",
     [](BootMenuBlock& b) {
       // 99 is the longest countdown the text takes; 100 is among the refused texts below.
       Add(b, "One", 0x80, 1);
       b.menu.language = LANGUAGE_EN;
       b.menu.lastIsDefault = 1;
       b.menu.defaultItem = 1;
       b.menu.timer = 99;
       Fill(b.menu.systemPassword, 0x10, 0x5A);
     }},
    {"entry password, cleared password with its old bytes",
     [](BootMenuBlock& b) {
       Fill(Add(b, "Locked", 0x80, 2).password, 0x01, 0xFF);
       // The zero seed means no password, but the other bytes are not zero. The text has to carry
       // them, or the record would not come back byte for byte.
       Fill(Add(b, "Cleared", 0x80, 3).password, 0x40, 0);
     }},
    {"ten virtual keys, swap off, flags",
     [](BootMenuBlock& b) {
       BootItem& item = Add(b, "Keys", 0x80, 1);
       item.keyCount = MAX_VKEYS;
       // Adding 101h raises both the scan code and the character by one, so the words run from
       // 1C0Dh through 1D0Eh to 2516h and each is different.
       for (int i = 0; i < MAX_VKEYS; ++i) item.keys[i] = static_cast<uint16_t>(0x1C0D + 0x101 * i);
       item.noSwap = 1;
       item.keepActive = 1;
       item.hideSameClass = 1;
     }},
    {"full hidden list over three disks",
     [](BootMenuBlock& b) {
       BootItem& item = Add(b, "Hides", 0x80, 1);
       for (int i = 0; i < MAX_HIDDEN_REFS; ++i) {
         // Eight partitions per disk, from 2 to 9: i = 7 gives 80h and 9, i = 8 gives 81h and 2.
         // The list therefore ascends, and starting at 2 leaves out partition 1, which the entry
         // itself starts.
         item.hiddenList[i] = {static_cast<uint8_t>(0x80 + i / 8), static_cast<uint8_t>(2 + i % 8)};
       }
     }},
    {"floppy, odd drive numbers, awkward descriptions",
     [](BootMenuBlock& b) {
       Add(b, "[Floppy]", 0x00, 0);
       // The spaces at both ends and the backslash have to survive a reader that trims values and
       // treats the backslash as an escape.
       Add(b, " back\\slash ", 0x05, 7);
       // The name mixes Big5 bytes with # and :, which elsewhere in the text begin a comment and
       // end a setting's name. FFh and 255 are the highest values a byte holds.
       Add(b, "\xB4\xFA\xB8\xD5#:", 0xFF, 255);
     }},
    {"fifteen entries",
     [](BootMenuBlock& b) {
       // Uses each slot, with the default on the last one.
       for (int i = 0; i < MAX_BOOT_ITEMS; ++i)
         Add(b, ("Entry " + std::to_string(i)).c_str(), 0x80, 1);
       b.menu.defaultItem = 15;
     }},
};

TEST(MenuText, RecordsComeBackByteForByteAndTheirTextsUnchanged) {
  for (const RecordCase& c : RECORDS) {
    SCOPED_TRACE(c.name);
    BootMenuBlock record = Empty();
    c.make(record);
    std::string text = MenuToText(record);
    BootMenuBlock read;
    // Filled with a value that is not zero, so a byte that the reader forgets to set fails the
    // comparison.
    std::memset(&read, 0xEE, sizeof read);
    std::string error;
    std::vector<AskedPassword> asked;
    ASSERT_TRUE(MenuFromText(text, read, error, &asked)) << error << "\n" << text;
    EXPECT_EQ(Bytes(read), Bytes(record));
    // Passwords are asked for just where the text has a dash in their place, and MenuToText()
    // writes none.
    EXPECT_TRUE(asked.empty());
    // Writing the record again must give the same text, so the form has one spelling for these
    // records.
    EXPECT_EQ(MenuToText(read), text);
  }
}

// What the text leaves out comes back zero; the rest is the same.
TEST(MenuText, InstallFieldsAndRunTimeBytesAreNotCarried) {
  BootMenuBlock record = Empty();
  BootItem& item = Add(record, "DOS", 0x80, 1);
  // These fields belong to an install or to the running kernel, so the expected record is built
  // without them.
  record.menu.loadDrive = 0x80;
  record.menu.installTarget = 0xFF;
  record.menu.codeLba = 13;
  record.menu.dataLba = 1;
  item.status = 0x106;
  BootMenuBlock read;
  std::string error;
  ASSERT_TRUE(MenuFromText(MenuToText(record), read, error)) << error;
  BootMenuBlock expected = Empty();
  Add(expected, "DOS", 0x80, 1);
  EXPECT_EQ(Bytes(read), Bytes(expected));
}

const char* const HEAD =
    "entries: 1\ndefault: 1\nremember-last: no\ntimer: none\nsystem-password: none\n";
const char* const ENTRY =
    "entry 1\n"
    "  description: DOS\n"      // line 7
    "  disk: 1\n"               // 8
    "  partition: 1\n"          // 9
    "  keys: none\n"            // 10
    "  password: none\n"        // 11
    "  hidden: none\n"          // 12
    "  swap: yes\n"             // 13
    "  keep-active: no\n"       // 14
    "  hide-same-class: no\n";  // 15

std::string Good() {
  return std::string(HEAD) + ENTRY;
}

// Changes the first match only, and fails the test if there is none, so that a case cannot pass
// unspoiled. To reach the entry's password the search text needs its two leading spaces; otherwise
// it would match inside system-password.
std::string Replace(const std::string& text, const std::string& from, const std::string& to) {
  std::string result = text;
  size_t at = result.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) result.replace(at, from.size(), to);
  return result;
}

TEST(MenuText, HandWrittenTextWithCommentsAndPasswordsGivenFromOutside) {
  std::string text =
      "# my menu\n\n" + Replace(Replace(Good(), "system-password: none", "system-password: -"),
                                "  password: none", "\tpassword: -  ");
  BootMenuBlock read;
  std::string error;
  std::vector<AskedPassword> asked;
  ASSERT_TRUE(MenuFromText(text, read, error, &asked)) << error;
  ASSERT_EQ(asked.size(), 2u);
  // Owner 0 is the menu itself and 1 is the first entry; the line lets a caller point at the place
  // that asked.
  EXPECT_EQ(asked[0].owner, 0);
  EXPECT_EQ(asked[0].line, 7);
  EXPECT_EQ(asked[1].owner, 1);
  EXPECT_EQ(asked[1].line, 13);
  // Until the caller supplies the passwords, the blocks have a zero seed and count as not set.
  EXPECT_EQ(read.menu.systemPassword.seed, 0);
  EXPECT_EQ(read.items[0].password.seed, 0);
  EXPECT_EQ(read.menu.defaultItem, 1);
  // The text says swap: yes while the record keeps noSwap, so the value is turned round.
  EXPECT_EQ(read.items[0].noSwap, 0);
}

struct BadCase {
  std::string text;
  const char* error;  // the start of the message
};

TEST(MenuText, BadAndCutTextsAreRefusedWithTheirLine) {
  std::string good = Good();
  const BadCase CASES[] = {
      {good.substr(0, good.size() - 4), "line 15: the line has no end"},
      {good.substr(0, good.find("  swap")), "line 6: entry 1 has no 'swap' line"},
      {std::string(HEAD), "line 5: the text ends after 0 of its 1 entries"},
      {"entries: 0\n", "line 1: the text ends without its 'default' line"},
      {"", "line 1: the text ends without its 'entries' line"},
      {Replace(good, "timer: none", "timer: 100"), "line 4: timer: expected seconds"},
      {Replace(good, "timer: none", "colour: blue"), "line 4: unknown setting 'colour'"},
      {Replace(good, "timer: none", "language: fr"), "line 4: language: expected zh or en"},
      {Replace(good, "timer: none", "timer none"), "line 4: expected NAME: VALUE"},
      {Replace(good, "  keys: none", "  timer: 5"), "line 10: 'timer' belongs before the entries"},
      {Replace(good, "timer: none", "disk: 1"), "line 4: 'disk' belongs to an entry block"},
      {Replace(good, "  keys: none", "  disk: 2"), "line 10: 'disk' again (first on line 8)"},
      {Replace(good, "entry 1", "entry 2"), "line 6: expected 'entry 1'"},
      {Replace(good, "timer: none\nsystem-password: none\n", "timer: none\n"),
       "line 5: the 'system-password' line must come before it"},
      {good + ENTRY, "line 16: expected 'entry 2'"},
      {Replace(good, "DOS", "Sixteen letters!"), "line 7: description: a description has at most"},
      {Replace(good, "DOS", "   "), "line 7: description: a description needs"},
      {Replace(good, "DOS", "A\\q"), "line 7: description: a backslash starts"},
      {Replace(good, "disk: 1", "disk: 129"), "line 8: disk: expected a hard disk number"},
      {Replace(good, "keys: none", "keys: 1C0D 01B"), "line 10: keys: a key is a keystroke word"},
      {Replace(good, "keys: none", "keys: 1 2 3 4 5 6 7 8 9 A B"), "line 10: keys: at most 10"},
      {Replace(good, "hidden: none", "hidden: 1:3 1:2"),
       "line 12: hidden: hidden partitions go in ascending order"},
      {Replace(good, "hidden: none", "hidden: floppy:1"), "line 12: hidden: a hidden partition"},
      {Replace(good, "hidden: none", "hidden: 1:1"),
       "line 12: an entry cannot hide the partition it starts"},
      {Replace(good, "  password: none", "  password: set 00"), "line 11: password: expected"},
      {Replace(good, "  password: none", "  password: set 0102030405060708090A0B00"),
       "line 11: password: a set password has a nonzero last byte"},
      {Replace(good, "swap: yes", "swap: y"), "line 13: swap: expected yes or no"},
      {Replace(good, "entries: 1", "entries: 16"), "line 1: entries: expected a number"},
  };
  for (const BadCase& c : CASES) {
    SCOPED_TRACE(c.text);
    BootMenuBlock block = Empty();
    // Gives the block an entry of its own, so that a reader which clears or partly fills it before
    // finding the error is caught by the comparison.
    Add(block, "Kept", 0x80, 1);
    std::vector<uint8_t> before = Bytes(block);
    std::string error;
    EXPECT_FALSE(MenuFromText(c.text, block, error));
    // Compares just the beginning, so the expected texts can leave out the rest of a message.
    EXPECT_EQ(error.compare(0, std::strlen(c.error), c.error), 0) << error;
    EXPECT_EQ(Bytes(block), before);
  }
}

}  // namespace
