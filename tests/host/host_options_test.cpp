/*
 * Checks the parser that splits a command line between the host and the program it runs. Options
 * such as --geometry or --bad-sectors gather for the next --disk or --floppy, which takes them and
 * leaves the following drive with defaults. Words the host does not claim go to the program in
 * their order. Describe renders each parsed drive as a short text, so that the tables can list
 * whole drives. A refused line has to give a message that names the reason.
 */
#include "host/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds the program name as argv[0] to a copy of the words, so the cases list only what a user
// types after it.
bool Parse(std::vector<const char*> words, HostOptions& options, std::string& message) {
  words.insert(words.begin(), "korvana");
  return ParseHostOptions(static_cast<int>(words.size()), words.data(), options, message);
}

// A drive as the test writes it: "disk a.img", "floppy f.img ro", "disk b.img 100,4,17 noext",
// "disk c.img bad 10+3" (sectors 10 to 12 fail).
std::string Describe(const DriveRequest& d) {
  std::string text = d.floppy ? "floppy " : "disk ";
  text += d.path;
  if (d.options.readOnly) text += " ro";
  // Zero cylinders stand for a geometry that was not given, so the text leaves it out. The parser
  // refuses a 0 in --geometry, which keeps the two apart.
  if (d.options.cylinders != 0) {
    text.append(" ").append(std::to_string(d.options.cylinders)).append(",");
    text.append(std::to_string(d.options.heads)).append(",");
    text.append(std::to_string(d.options.sectorsPerTrack));
  }
  if (!d.options.extensions) text += " noext";
  // Ranges are kept as first sector and count, both ends included: "10-12" becomes 10+3 (12 - 10 +
  // 1) and the single "0" becomes 0+1.
  for (const BadSectors& b : d.bad) {
    text.append(" bad ")
        .append(std::to_string(b.first))
        .append("+")
        .append(std::to_string(b.count));
  }
  return text;
}

TEST(HostOptions, DrivesAndProgramOptionsInOrder) {
  struct Case {
    std::vector<const char*> words;
    std::vector<std::string> drives;
    std::vector<std::string> program;
  };
  // The row with --geometry shows that options are used up by one drive: "a" gets all three and
  // "b" none. Repeated --bad-sectors add up until a drive takes them, so "a" has 0+1 and 10+3
  // while "f" has only 7+1. A word with a single dash, such as "-x", passes to the program. After
  // "--" everything does, even "--disk", and the "--" itself is dropped.
  const Case cases[] = {
      {{}, {}, {}},
      {{"--disk", "a.img", "/q", "--floppy", "f.img", "/MBR"},
       {"disk a.img", "floppy f.img"},
       {"/q", "/MBR"}},
      {{"--geometry", "1023,255,63", "--no-extensions", "--read-only", "--disk", "a", "--disk",
        "b"},
       {"disk a ro 1023,255,63 noext", "disk b"},
       {}},
      {{"--disk=a.img", "--read-only", "--floppy", "f"}, {"disk a.img", "floppy f ro"}, {}},
      {{"--bad-sectors", "0", "--bad-sectors=10-12", "--disk", "a", "--bad-sectors", "7",
        "--floppy", "f", "--disk", "b"},
       {"disk a bad 0+1 bad 10+3", "floppy f bad 7+1", "disk b"},
       {}},
      {{"/undo", "-x", "--", "--disk", "x"}, {}, {"/undo", "-x", "--disk", "x"}},
  };
  for (const Case& c : cases) {
    HostOptions options;
    std::string message;
    ASSERT_TRUE(Parse(c.words, options, message)) << message;
    std::vector<std::string> drives;
    for (const DriveRequest& d : options.drives) drives.push_back(Describe(d));
    EXPECT_EQ(drives, c.drives);
    EXPECT_EQ(options.programArguments, c.program);
    EXPECT_FALSE(options.help);
  }
}

TEST(HostOptions, HelpEndsTheCommandLine) {
  HostOptions options;
  std::string message;
  // Parsing stops at --help, so the unknown --bogus behind it is no error.
  ASSERT_TRUE(Parse({"--disk", "a", "--help", "--bogus"}, options, message));
  EXPECT_TRUE(options.help);
  std::string help = HostOptionsHelp();
  for (const char* name : {"--disk FILE", "--floppy FILE", "--geometry C,H,S", "--no-extensions",
                           "--read-only", "--help", "--version"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
}

TEST(HostOptions, VersionEndsTheCommandLine) {
  HostOptions options;
  std::string message;
  // As with --help, nothing behind --version is looked at: --bogus is not refused and "/q" does
  // not reach the program's arguments.
  ASSERT_TRUE(Parse({"--version", "--bogus", "/q"}, options, message));
  EXPECT_TRUE(options.version);
  EXPECT_TRUE(options.programArguments.empty());
}

TEST(HostOptions, TheLanguageIsGivenOrTheLocales) {
  HostOptions options;
  std::string message;
  ASSERT_TRUE(Parse({"--lang", "en", "--disk", "a"}, options, message));
  EXPECT_EQ(options.language, LANGUAGE_EN);
  EXPECT_FALSE(Parse({"--lang", "fr"}, options, message));
  EXPECT_EQ(message, "unknown language 'fr': expected en or zh");
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    uint8_t language;
  };
  // The first value that is neither null nor empty decides, in the order of the parameters. With
  // "", "fr_FR.UTF-8" and "zh_CN" the French locale wins and gives English. No locale at all, "C",
  // "POSIX" and the zh locales give Chinese, and the other languages here give English. "C" counts
  // as a value: as lcMessages it hides the "en_US.UTF-8" behind it.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, LANGUAGE_ZH},
      {"", "", "", LANGUAGE_ZH},
      {nullptr, nullptr, "C", LANGUAGE_ZH},
      {nullptr, nullptr, "C.UTF-8", LANGUAGE_ZH},
      {nullptr, nullptr, "POSIX", LANGUAGE_ZH},
      {nullptr, nullptr, "zh_TW.UTF-8", LANGUAGE_ZH},
      {nullptr, nullptr, "en_US.UTF-8", LANGUAGE_EN},
      {nullptr, nullptr, "de_DE", LANGUAGE_EN},
      {"zh_TW.Big5", nullptr, "en_GB", LANGUAGE_ZH},
      {"", "fr_FR.UTF-8", "zh_CN", LANGUAGE_EN},
      {nullptr, "C", "en_US.UTF-8", LANGUAGE_ZH},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.language)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(HostOptions, BadCommandLinesAreRefusedWithAReason) {
  struct Case {
    std::vector<const char*> words;
    const char* message;
  };
  // The geometry rows step just past the limits: 256 heads, 64 sectors a track, a zero in each
  // place tried, and too few, too many or empty numbers. 4294967296 is 2^32, which would wrap to 0
  // in 32 bits, so it has to be refused as too large. --geometry and --no-extensions are refused
  // for a floppy, unlike --read-only and --bad-sectors. An option with no drive after it is an
  // error too, even when a drive stands before it.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--disk=a", "--windows=x"}, "unknown option --windows"},
      {{"--disk"}, "--disk needs an argument"},
      {{"/q", "--floppy"}, "--floppy needs an argument"},
      {{"--help=yes"}, "--help takes no argument"},
      {{"--geometry", "0,16,63", "--disk", "a"}, "bad geometry '0,16,63'"},
      {{"--geometry", "1,256,63", "--disk", "a"}, "bad geometry"},
      {{"--geometry", "1,16,64", "--disk", "a"}, "bad geometry"},
      {{"--geometry", "1,0,63", "--disk", "a"}, "bad geometry"},
      {{"--geometry", "1,16", "--disk", "a"}, "bad geometry"},
      {{"--geometry", "1,16,63,1", "--disk", "a"}, "bad geometry"},
      {{"--geometry", "1,,63", "--disk", "a"}, "bad geometry"},
      {{"--geometry", "-1,16,63", "--disk", "a"}, "bad geometry"},
      {{"--geometry", "4294967296,16,63", "--disk", "a"}, "bad geometry"},
      {{"--geometry", "10,4,17", "--floppy", "f"}, "--geometry applies to a --disk"},
      {{"--no-extensions", "--floppy", "f"}, "--no-extensions applies to a --disk"},
      {{"--disk", "a", "--read-only"}, "--read-only applies to the drive that follows it"},
      {{"--geometry", "10,4,17"}, "--geometry applies to the drive that follows it"},
      {{"--bad-sectors", "5-2", "--disk", "a"}, "bad sector range '5-2'"},
      {{"--bad-sectors", "x", "--disk", "a"}, "bad sector range"},
      {{"--bad-sectors", "1-", "--disk", "a"}, "bad sector range"},
      {{"--disk", "a", "--bad-sectors", "3"}, "--bad-sectors applies to the drive that follows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    HostOptions options;
    std::string message;
    EXPECT_FALSE(Parse(c.words, options, message));
    // Looks for a part of the message only, so a row can leave out the quoted value or the end of
    // the text.
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

}  // namespace
