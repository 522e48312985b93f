/*
 * Checks the key script from its text form up to the run of a program that is driven by it. The
 * first tests feed lines to a KeyScriptReader and compare the items, keystroke words or messages
 * that come back one Next call at a time. The later ones pass a reader to RunHeadless on the
 * virtual PC, where the program's own keyboard calls move the script on. Those tests share the gs_
 * globals, which the screenshot callback and the tick handler update and the fixture resets before
 * each test.
 */
#include "host/key_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bios/keyboard.h"
#include "host/headless.h"
#include "platform/pc.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"

namespace {

// The reader owns the stream, so the caller need not keep the text; the name is what messages put
// before the line number.
std::unique_ptr<KeyScriptReader> Reader(const std::string& text, const std::string& name) {
  return std::make_unique<KeyScriptReader>(std::make_unique<std::istringstream>(text), name);
}

// Every item of the script, or none, with the message of the bad line in *error.
std::optional<std::vector<KeyScriptItem>> ReadAll(const std::string& text, const std::string& name,
                                                  std::string* error) {
  std::unique_ptr<KeyScriptReader> reader = Reader(text, name);
  std::vector<KeyScriptItem> items;
  for (;;) {
    // A fresh item for each call, so no field of an earlier line can show up in a later one.
    KeyScriptItem item;
    switch (reader->Next(item, *error)) {
      case KeyScriptReader::ITEM:
        items.push_back(item);
        continue;
      case KeyScriptReader::END:
        return items;
      case KeyScriptReader::BAD:
        // Items read before the bad line are dropped: a script counts as a whole or not at all
        // here.
        return std::nullopt;
    }
  }
}

// Flattens a script of key and text lines to the words a program would read, spelling out the
// counts: "key Down 3" is one item with repeat 3 and gives 0x5000 three times.
std::vector<uint16_t> Keystrokes(const std::string& text) {
  std::string error;
  std::optional<std::vector<KeyScriptItem>> items = ReadAll(text, "t.keys", &error);
  EXPECT_TRUE(items.has_value()) << error;
  std::vector<uint16_t> keys;
  // EXPECT_TRUE does not leave the function, so this return keeps the loop from dereferencing an
  // empty optional.
  if (!items) return keys;
  for (const KeyScriptItem& item : *items) {
    EXPECT_EQ(item.kind, KeyScriptItem::KEY) << text;
    for (uint32_t i = 0; i < item.repeat; ++i) {
      keys.insert(keys.end(), item.keystrokes.begin(), item.keystrokes.end());
    }
  }
  return keys;
}

TEST(KeyScript, LinesBecomeBiosKeystrokes) {
  // A word has the scan code in its high byte and the character in its low byte: Enter is 0x1C0D,
  // and Up, which has no character, 0x4800. A character found in Big5 gives one word per byte with
  // a zero scan code, so AC 4F becomes 0x00AC, 0x004F. After "text" a single space separates and
  // the rest is typed, so "text  x " gives space, x, space, while "key" lines lose the blanks and
  // the carriage return around them.
  const struct {
    const char* line;
    std::vector<uint16_t> keys;
  } cases[] = {
      {"key Enter", {0x1C0D}},
      {"key Esc", {0x011B}},
      {"key Tab", {0x0F09}},
      {"key Shift-Tab", {0x0F00}},
      {"key Backspace", {0x0E08}},
      {"key Space", {0x3920}},
      {"key Up", {0x4800}},
      {"key Down 3", {0x5000, 0x5000, 0x5000}},
      {"key Left", {0x4B00}},
      {"key Right", {0x4D00}},
      {"key Home", {0x4700}},
      {"key End", {0x4F00}},
      {"key PgUp", {0x4900}},
      {"key PgDn", {0x5100}},
      {"key Insert", {0x5200}},
      {"key Delete", {0x5300}},
      {"key Ctrl-Home", {0x7700}},
      {"key Ctrl-End", {0x7500}},
      {"key F1", {0x3B00}},
      {"key F9", {0x4300}},
      {"key F10", {0x4400}},
      {"key F11", {0x8500}},
      {"key F12", {0x8600}},
      {"key Alt-A", {0x1E00}},
      {"key Alt-Z", {0x2C00}},
      {"key Ctrl-A", {0x1E01}},
      {"key Ctrl-C", {0x2E03}},
      {"key Ctrl-Z", {0x2C1A}},
      {"key y", {0x1579}},
      {"key Y 2", {0x1559, 0x1559}},
      {"key 1", {0x0231}},
      {"key #", {0x0423}},
      {"key F", {0x2146}},
      {"key \xE6\x98\xAF", {0x00AC, 0x004F}},
      {"text a B/", {0x1E61, 0x3920, 0x3042, 0x352F}},
      {"text  x ", {0x3920, 0x2D78, 0x3920}},
      {"text \xE5\x88\x86\xE5\x8D\x80", {0x00A4, 0x00C0, 0x00B0, 0x00CF}},
      {"text a\tb", {0x1E61, 0x0F09, 0x3062}},
      {"  key Esc\r", {0x011B}},
      {"# key Esc\n\n   \nkey Esc", {0x011B}},
      {"\xEF\xBB\xBFkey Esc\nkey Tab", {0x011B, 0x0F09}},  // a byte order mark before it all
      {"key \xE6\x98\xAF 2", {0x00AC, 0x004F, 0x00AC, 0x004F}},
  };
  for (const auto& c : cases) EXPECT_EQ(Keystrokes(c.line), c.keys) << c.line;
}

TEST(KeyScript, WaitsAndShotsKeepTheirPlace) {
  std::string error;
  // The file name keeps its inner space and loses the trailing one. Seconds become whole
  // milliseconds, so 0.25 is 250.
  std::optional<std::vector<KeyScriptItem>> items =
      ReadAll("wait 2\nshot out/a b.png \nkey x\nwait 0.25\nwait 1.5", "t", &error);
  ASSERT_TRUE(items.has_value()) << error;
  // The size is asserted, not just expected, because the lines below index the items.
  ASSERT_EQ(items->size(), 5u);
  EXPECT_EQ((*items)[0].kind, KeyScriptItem::WAIT);
  EXPECT_EQ((*items)[0].milliseconds, 2000u);
  EXPECT_EQ((*items)[1].kind, KeyScriptItem::SHOT);
  EXPECT_EQ((*items)[1].file, "out/a b.png");
  EXPECT_EQ((*items)[2].keystrokes, std::vector<uint16_t>{0x2D78});
  EXPECT_EQ((*items)[3].milliseconds, 250u);
  EXPECT_EQ((*items)[4].milliseconds, 1500u);
}

TEST(KeyScript, BadLinesAreRefusedWithTheirPlace) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"key Enter\npress x", "s.keys:2: unknown item \"press\""},
      {"key", "s.keys:1: key needs a key name"},
      {"key Return", "s.keys:1: unknown key \"Return\""},
      {"key enter", "s.keys:1: unknown key \"enter\""},
      {"key F13", "s.keys:1: unknown key \"F13\""},
      {"key F0", "s.keys:1: unknown key \"F0\""},
      {"key Alt-1", "s.keys:1: unknown key \"Alt-1\""},
      {"key Down 0", "s.keys:1: the count \"0\" is not a number"},
      {"key Down x", "s.keys:1: the count \"x\" is not a number"},
      {"key Down 2 3", "s.keys:1: key takes a name and a count"},
      {"\n\ntext", "s.keys:3: text needs the characters to type"},
      {"text a\x01", "s.keys:1: no key types the control character 1"},
      {"text \xE2\x88\xBC", "s.keys:1: \"\xE2\x88\xBC\" has no Big5 code"},
      {"text \xC3", "s.keys:1: the line is not UTF-8 text"},
      {"wait", "s.keys:1: wait takes one number of seconds"},
      {"wait -1", "s.keys:1: the seconds \"-1\" are not a number"},
      {"wait 1.", "s.keys:1: the seconds \"1.\" are not a number"},
      {"wait 0.0001", "s.keys:1: the seconds \"0.0001\" are not a number"},
      {"wait 86401", "s.keys:1: the seconds \"86401\" are not a number"},
      {"shot   ", "s.keys:1: shot needs a file name"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadAll(c.text, "s.keys", &error).has_value()) << c.text;
    // Finding the text at position 0 makes this a prefix match: a message may go on after the
    // expected part.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
  }
  std::string error;
  // "text " takes 5 bytes, so this line is exactly MAX_KEY_SCRIPT_LINE long and must pass; the
  // extra "a" below makes it one byte too long.
  std::string longest(MAX_KEY_SCRIPT_LINE - 5, 'a');
  EXPECT_TRUE(ReadAll("text " + longest, "s.keys", &error).has_value()) << error;
  EXPECT_FALSE(ReadAll("key x\ntext a" + longest, "s.keys", &error).has_value());
  EXPECT_EQ(error, "s.keys:2: the line is longer than 4096 bytes");
}

// What a message shows of a line must not act on the terminal nor hide: control characters,
// bytes that are no UTF-8 and invisible characters come out as escapes.
TEST(KeyScript, MessagesShowTheLinesBytesEscaped) {
  const struct {
    // A std::string and not a char pointer, because one case holds a zero byte in mid-text. Some
    // literals below are split in two since a hex escape would otherwise swallow the digits or
    // letters after it.
    std::string text;
    const char* error;
  } cases[] = {
      {"\x1b[2J\x1b]0;x\x07 y", "e\\x1b.keys:1: unknown item \"\\x1b[2J\\x1b]0;x\\x07\""},
      {std::string("pr\0ss", 5), "e\\x1b.keys:1: unknown item \"pr\\x00ss\""},
      {"key \xEF\xBB\xBFx", "e\\x1b.keys:1: unknown key \"\\xef\\xbb\\xbfx\""},
      {"key \xC2\x9B"
       "1m",
       "e\\x1b.keys:1: unknown key \"\\xc2\\x9b1m\""},
      {"key \xE2\x80\xAE"
       "ab",
       "e\\x1b.keys:1: unknown key \"\\xe2\\x80\\xaeab\""},
      {"key \xC3\xA9\xC3\xA9", "e\\x1b.keys:1: unknown key \"\xC3\xA9\xC3\xA9\""},
      {"key x\n\xEF\xBB\xBFkey y", "e\\x1b.keys:2: unknown item \"\\xef\\xbb\\xbfkey\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadAll(c.text, "e\x1b.keys", &error).has_value()) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  // Tab and DEL are escaped too, while the valid three-byte character passes through unchanged.
  EXPECT_EQ(PrintableText("a\xFF\x7F\t\xE5\x88\x86"), "a\\xff\\x7f\\x09\xE5\x88\x86");
}

// An endless script of "key Down 10000" lines.
class EndlessScript : public std::streambuf {
 public:
  // Bytes handed out so far, which shows how far ahead of its items the reader reads.
  size_t taken = 0;

 protected:
  // Called when the buffer is used up; it offers the same line again and never reports the end.
  // The get area stops before the array's terminating zero, so readers see only the 15 bytes of
  // the line.
  int_type underflow() override {
    taken += LINE.size();
    setg(line_, line_, line_ + LINE.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  static constexpr std::string_view LINE = "key Down 10000\n";
  char line_[LINE.size() + 1] = "key Down 10000\n";
};

TEST(KeyScript, IsReadAsFarAsItsItemsAreTaken) {
  auto stream = std::make_unique<std::istream>(nullptr);
  EndlessScript endless;
  // A stream built on a null buffer starts out bad; setting the buffer clears that state. The
  // stream does not own the buffer, so endless is declared before reader and outlives it.
  stream->rdbuf(&endless);
  KeyScriptReader reader(std::move(stream), "endless");
  KeyScriptItem item;
  std::string error;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(reader.Next(item, error), KeyScriptReader::ITEM) << error;
    EXPECT_EQ(item.keystrokes, std::vector<uint16_t>{0x5000});
    EXPECT_EQ(item.repeat, 10000u) << "a count is not spelt out";
  }
  // Three items need three lines of 15 bytes; the bound leaves room for one more line read ahead.
  EXPECT_LE(endless.taken, 4 * 15u);
}

TEST(KeyScript, FilesAreOpenedAndRegularOnesCheckedWhole) {
  // A missing file and a directory give the same message.
  for (std::string path : {std::string("/nonexistent/k.keys"), ::testing::TempDir()}) {
    std::string error;
    EXPECT_EQ(OpenKeyScript(path, &error), nullptr) << path;
    EXPECT_EQ(error, path + ": cannot open the key script");
  }
  std::string path = ::testing::TempDir() + "/checked.keys";
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // script is opened.
  std::ofstream(path) << "key x\nkey y\nkey Nope\n";
  std::string error;
  // The fault is on the third line, yet opening already fails, before an item is taken.
  EXPECT_EQ(OpenKeyScript(path, &error), nullptr);
  EXPECT_EQ(error, path + ":3: unknown key \"Nope\"");
  std::ofstream(path) << "key x\n";
  std::unique_ptr<KeyScriptReader> reader = OpenKeyScript(path, &error);
  ASSERT_NE(reader, nullptr) << error;
  KeyScriptItem item;
  EXPECT_EQ(reader->Next(item, error), KeyScriptReader::ITEM) << "read again from the start";
  EXPECT_EQ(reader->Next(item, error), KeyScriptReader::END);
  std::remove(path.c_str());
  // A device is read as it goes: an endless line is refused when it is reached, not swallowed.
  reader = OpenKeyScript("/dev/zero", &error);
  ASSERT_NE(reader, nullptr) << error;
  EXPECT_EQ(reader->Next(item, error), KeyScriptReader::BAD);
  EXPECT_EQ(error, "/dev/zero:1: the line is longer than 4096 bytes");
}

// A program under the script: what it shows is one number, and every screenshot records it.
int gs_Screen;
// One "path@screen" entry per shot, with gs_Screen as it was when the shot was taken.
std::vector<std::string> gs_Shots;
int gs_Ticks;
// Installed on interrupt 0x1C, which the BIOS timer calls on each tick.
void CountTicks(RegisterBlock&, SegmentBlock&) {
  ++gs_Ticks;
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::Reset();
    vpc::AttachKeyboard();
    vpc::AttachClock();
    vpc::InstallHandler(0x1C, CountTicks);
    gs_Screen = 0;
    gs_Ticks = 0;
    gs_Shots.clear();
  }
  // Detaches the key source so that none is left for the next test.
  void TearDown() override { vpc::SetKeySource(nullptr); }

  static void Run(const char* text, std::string finalShot = "") {
    RunHeadless(
        Reader(text, "h.keys"),
        [](const std::string& path) {
          gs_Shots.push_back(path + "@" + std::to_string(gs_Screen));
          // EXPECT_EXIT runs its statement in a child process, whose additions to gs_Shots the
          // parent never sees; stderr is what those tests can match.
          std::fprintf(stderr, "shot %s\n", path.c_str());
        },
        std::move(finalShot));
  }
};

TEST_F(HeadlessTest, ScriptGoesOnWhenTheProgramWaits) {
  Run("shot a\nkey x\nshot b\nwait 1\nshot c\ntext yz");
  gs_Screen = 1;
  EXPECT_TRUE(gs_Shots.empty()) << "nothing happens before the program asks for a key";
  EXPECT_EQ(KeyPressed(), 0) << "a single check, as a flush makes, is not waiting";
  EXPECT_TRUE(gs_Shots.empty());
  EXPECT_EQ(ReadKey(), 'x');
  gs_Screen = 2;
  // This many empty polls in a row count as waiting: they let the script take shot b and pass its
  // one second, about 18.2 timer ticks, of which 18 are whole.
  for (int i = 0; i < vpc::WAITING_POLLS; ++i) EXPECT_EQ(KeyPressed(), 0);
  EXPECT_EQ(gs_Ticks, 18) << "a wait ends the turn with no key";
  gs_Screen = 3;
  while (KeyPressed() == 0) {
  }
  // A check leaves the key in place, so y is still there for the read below.
  EXPECT_EQ(KeyPressed(), 1);
  EXPECT_EQ(ReadKey(), 'y');
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_EQ(gs_Shots, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
}

TEST_F(HeadlessTest, RunningOutWhileTheProgramWaitsEndsTheProcess) {
  Run("key x\nshot s", "final");
  gs_Screen = 1;
  EXPECT_EQ(ReadKey(), 'x');
  // The child process runs the script out, while this process still stands before "shot s"; the
  // next check therefore starts from the same place.
  EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(EXIT_SCRIPT_EXHAUSTED), "shot s\nshot final\n");
  // Endless polling counts as waiting too, so a program that never makes a blocking read also
  // ends.
  EXPECT_EXIT(for (;;) KeyPressed(), ::testing::ExitedWithCode(EXIT_SCRIPT_EXHAUSTED), "");
}

TEST_F(HeadlessTest, BadLineMetOnTheWayEndsTheProcess) {
  // The reader comes straight from text, not through OpenKeyScript, so the bad third line goes
  // unnoticed until a third key is wanted, after both x keys and the shot.
  Run("key x 2\nshot s\nkey \x1b");
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(EXIT_BAD_SCRIPT),
              "shot s\nkorvana: h.keys:3: no key types the control character 27\n");
}

}  // namespace
