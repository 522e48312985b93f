/*
 * Scans argument lists built in memory and checks the action chosen, the quiet flag and the name
 * kept for an undo. Each table row goes through Scan, which puts a program name in front as
 * argv[0].
 */
#include "frame/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CommandLine Scan(std::vector<std::string> arguments) {
  std::vector<char*> argv = {const_cast<char*>("korvana")};
  for (std::string& a : arguments) argv.push_back(a.data());
  // The argument strings die when Scan returns, so the result must not point into them.
  return ScanCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, OneActionRunsInTheOrderOfPrecedence) {
  struct Case {
    std::vector<std::string> arguments;
    CommandAction action;
    bool quiet;
  };
  // An unknown word or a /undo without a name outranks a good action, yet /q still sets quiet: "/x
  // /q" gives BadParameter and quiet.
  const Case cases[] = {
      {{}, CommandAction::Console, false},
      {{"/Q"}, CommandAction::Console, true},
      {{"/mBr"}, CommandAction::RebuildMbr, false},
      {{"/?", "/mbr"}, CommandAction::Help, false},
      {{"/mbr", "/UNDO", "backup.und"}, CommandAction::Undo, false},
      {{"/undo"}, CommandAction::BadParameter, false},
      {{"/undo", "a", "/undo", "b"}, CommandAction::BadParameter, false},
      {{"/x", "/q"}, CommandAction::BadParameter, true},
      {{"/?", "extra"}, CommandAction::BadParameter, false},
      // The name after /undo is taken whatever it looks like.
      {{"/undo", "/q"}, CommandAction::Undo, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    CommandLine line = Scan(c.arguments);
    EXPECT_EQ(line.Action(), c.action);
    EXPECT_EQ(line.quiet, c.quiet);
  }
  EXPECT_EQ(Scan({"/undo", "/q"}).undoFile, "/q");
}

}  // namespace
