#include "host/key_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bios/keyboard.h"
#include "host/headless.h"
#include "platform/pc.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"

namespace {

std::vector<uint16_t> Keystrokes(const std::string& text) {
  std::string error;
  std::optional<KeyScript> script = ParseKeyScript(text, "t.keys", &error);
  EXPECT_TRUE(script.has_value()) << error;
  std::vector<uint16_t> keys;
  if (!script) return keys;
  for (const KeyScriptItem& item : script->items) {
    EXPECT_EQ(item.kind, KeyScriptItem::KEY) << text;
    keys.push_back(item.keystroke);
  }
  return keys;
}

TEST(KeyScript, LinesBecomeBiosKeystrokes) {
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
  };
  for (const auto& c : cases) EXPECT_EQ(Keystrokes(c.line), c.keys) << c.line;
}

TEST(KeyScript, WaitsAndShotsKeepTheirPlace) {
  std::string error;
  std::optional<KeyScript> script =
      ParseKeyScript("wait 2\nshot out/a b.png \nkey x\nwait 0.25\nwait 1.5", "t", &error);
  ASSERT_TRUE(script.has_value()) << error;
  ASSERT_EQ(script->items.size(), 5u);
  EXPECT_EQ(script->items[0].kind, KeyScriptItem::WAIT);
  EXPECT_EQ(script->items[0].milliseconds, 2000u);
  EXPECT_EQ(script->items[1].kind, KeyScriptItem::SHOT);
  EXPECT_EQ(script->items[1].file, "out/a b.png");
  EXPECT_EQ(script->items[2].keystroke, 0x2D78);
  EXPECT_EQ(script->items[3].milliseconds, 250u);
  EXPECT_EQ(script->items[4].milliseconds, 1500u);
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
    EXPECT_FALSE(ParseKeyScript(c.text, "s.keys", &error).has_value()) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
  }
}

TEST(KeyScript, UnreadableFilesAreRefused) {
  for (std::string path : {std::string("/nonexistent/k.keys"), ::testing::TempDir()}) {
    std::string error;
    EXPECT_FALSE(LoadKeyScript(path, &error).has_value()) << path;
    EXPECT_EQ(error, path + ": cannot open the key script");
  }
}

// A program under the script: what it shows is one number, and every screenshot records it.
int gs_Screen;
std::vector<std::string> gs_Shots;
int gs_Ticks;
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
  void TearDown() override { vpc::SetKeySource(nullptr); }

  static void Run(const char* text, std::string finalShot = "") {
    std::string error;
    std::optional<KeyScript> script = ParseKeyScript(text, "h.keys", &error);
    ASSERT_TRUE(script.has_value()) << error;
    RunHeadless(
        *script,
        [](const std::string& path) {
          gs_Shots.push_back(path + "@" + std::to_string(gs_Screen));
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
  for (int i = 0; i < vpc::WAITING_POLLS; ++i) EXPECT_EQ(KeyPressed(), 0);
  EXPECT_EQ(gs_Ticks, 18) << "a wait ends the turn with no key";
  gs_Screen = 3;
  while (KeyPressed() == 0) {
  }
  EXPECT_EQ(KeyPressed(), 1);
  EXPECT_EQ(ReadKey(), 'y');
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_EQ(gs_Shots, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
}

TEST_F(HeadlessTest, RunningOutWhileTheProgramWaitsEndsTheProcess) {
  Run("key x\nshot s", "final");
  gs_Screen = 1;
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(EXIT_SCRIPT_EXHAUSTED), "shot s\nshot final\n");
  EXPECT_EXIT(for (;;) KeyPressed(), ::testing::ExitedWithCode(EXIT_SCRIPT_EXHAUSTED), "");
}

}  // namespace
