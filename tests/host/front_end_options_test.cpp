/*
 * Checks how a command line, together with whether the program is on a terminal, leads to a front
 * end or to a refusal. Parse turns the words into HostOptions, which ChooseFrontEnd then takes
 * with the terminal flag. Refusals come from two places: a contradictory or incomplete command
 * line already fails in the parse, while a valid one with nowhere to show the screen yields no
 * kind and a reason.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/front_end.h"
#include "host/host_options.h"

namespace {

// Puts the program name in front, where main has argv[0]. The vector is taken by value, so the
// test tables keep their words unchanged. No null pointer ends the array; the count alone bounds
// it.
bool Parse(std::vector<const char*> words, HostOptions& options, std::string& message) {
  words.insert(words.begin(), "korvana");
  return ParseHostOptions(static_cast<int>(words.size()), words.data(), options, message);
}

// Gives the choice as text, so that a table row can also expect "none" for an empty optional. "?"
// is reached only by a value outside the cases above.
const char* KindName(std::optional<FrontEndKind> kind) {
  if (!kind) return "none";
  switch (*kind) {
    case FrontEndKind::TERMINAL:
      return "terminal";
    case FrontEndKind::WINDOW:
      return "window";
    case FrontEndKind::HEADLESS:
      return "headless";
  }
  return "?";
}

TEST(FrontEndOptions, TheOptionsAndTheTerminalChooseTheFrontEnd) {
  struct Case {
    std::vector<const char*> words;
    bool onTerminal;
    const char* kind;
    const char* keys;
    const char* screenshot;
  };
  // --window and --keys decide alone, whatever the terminal flag says. Without them a terminal is
  // required, and --screenshot does not replace one: {"--screenshot", "end.png"} gives "terminal"
  // on a terminal and "none" off it.
  const Case cases[] = {
      {{"/q"}, true, "terminal", "", ""},
      {{"/q"}, false, "none", "", ""},
      {{"--window"}, false, "window", "", ""},
      {{"--window"}, true, "window", "", ""},
      {{"--keys", "s.keys"}, true, "headless", "s.keys", ""},
      {{"--keys=s.keys", "--screenshot", "end.png", "/mbr"},
       false,
       "headless",
       "s.keys",
       "end.png"},
      {{"--screenshot=end.png"}, true, "terminal", "", "end.png"},
      {{"--screenshot", "end.png"}, false, "none", "", "end.png"},
      {{"--window", "--screenshot", "end.png"}, false, "window", "", "end.png"},
  };
  for (const Case& c : cases) {
    HostOptions options;
    std::string message;
    ASSERT_TRUE(Parse(c.words, options, message)) << message;
    EXPECT_EQ(options.keys, c.keys);
    EXPECT_EQ(options.screenshot, c.screenshot);
    std::string why;
    std::optional<FrontEndKind> kind = ChooseFrontEnd(options, c.onTerminal, why);
    EXPECT_STREQ(KindName(kind), c.kind) << c.words.front() << " on a terminal: " << c.onTerminal;
    // The reason is checked only when nothing was chosen. It has to name both options that work
    // without a terminal.
    if (!kind) {
      EXPECT_NE(why.find("not a terminal"), std::string::npos) << why;
      EXPECT_NE(why.find("--window"), std::string::npos) << why;
      EXPECT_NE(why.find("--keys FILE"), std::string::npos) << why;
    }
  }
}

// The exclusion must hold in either order and with other options in between. "--keys" as the last
// word lacks its argument, while "--keys=" has one that is empty, hence the two messages.
TEST(FrontEndOptions, ContradictionsAndMissingFilesAreRefused) {
  const struct {
    std::vector<const char*> words;
    const char* message;
  } cases[] = {
      {{"--window", "--keys", "s.keys"}, "--window and --keys exclude each other"},
      {{"--keys=a", "--disk", "d", "--window"}, "--window and --keys exclude each other"},
      {{"--keys"}, "--keys needs an argument"},
      {{"--keys="}, "--keys needs a file name"},
      {{"--screenshot="}, "--screenshot needs a file name"},
      {{"--window=yes"}, "--window takes no argument"},
  };
  for (const auto& c : cases) {
    HostOptions options;
    std::string message;
    EXPECT_FALSE(Parse(c.words, options, message)) << c.message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(FrontEndOptions, HelpNamesTheFrontEndOptions) {
  std::string help = HostOptionsHelp();
  for (const char* text : {"--window", "--keys FILE", "--screenshot FILE", "key NAME [COUNT]",
                           "3 when the key script ran out"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

}  // namespace
