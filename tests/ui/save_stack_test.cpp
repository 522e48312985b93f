/*
 * Exercises the stack of saved screen regions: a save pushes a block unless a byte limit or a
 * depth limit refuses it, and a drop or restore pops the newest one. A refused save reports in a
 * message box that waits for a key, so KEY_ENTER is queued before the call that is expected to
 * fail. The caller still makes the drop or restore that belongs to a refused save, and that one
 * pops nothing.
 */
#include "ui/save_stack.h"

#include <cstring>

#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "ui/console_output.h"
#include "ui/message_box.h"

namespace {

class SaveStack : public ConsoleFixture {};

// A message box's region: 42 x 8 cells, 672 bytes.
bool SaveBoxRegion() {
  return SaveRegion(21, 9, 62, 16);
}

TEST_F(SaveStack, TheWholeScreenAndTwoBoxesFillTheAreaToTheByte) {
  // 80 x 25 cells of two bytes take 4000 bytes; with two boxes of 672 that makes 5344, and a third
  // box finds no room.
  EXPECT_TRUE(SaveScreen());
  EXPECT_TRUE(SaveBoxRegion());
  EXPECT_TRUE(SaveBoxRegion());
  Keys({KEY_ENTER});
  EXPECT_FALSE(SaveBoxRegion());
  ASSERT_EQ(Shots().size(), 1u) << "one report, although its own box found no room either";
  EXPECT_EQ(Shots()[0].Text(24, 12, 26), "BUFFER_SIZE is not enough!");
  EXPECT_EQ(Breaks(), 1);
  EXPECT_EQ(SaveDepth(), 3);
  DropRegion();  // the refused save: nothing to pop
  EXPECT_EQ(SaveDepth(), 3);
  DropRegion();
  DropRegion();
  RestoreScreen();
  EXPECT_EQ(SaveDepth(), 0);
}

TEST_F(SaveStack, FourBlocksAtOnceAndTheFifthMeetsTheDepthLimit) {
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SaveRegion(1, 1, 2, 1));
  Keys({KEY_ENTER});
  EXPECT_FALSE(SaveRegion(1, 1, 2, 1));
  ASSERT_EQ(Shots().size(), 1u);
  EXPECT_EQ(Shots()[0].Text(24, 12, 31), "LIMIT_PUSH_TIMES is not enough!");
  EXPECT_NE(Shots()[0].Row(10).find("錯  誤"), std::string::npos);
  EXPECT_EQ(Bells(), 1u);
  EXPECT_EQ(Breaks(), 0) << "the depth limit is an error, not a bug";
  // The first drop answers the refused save, the other four pop the blocks.
  for (int i = 0; i < 5; ++i) DropRegion();
  EXPECT_EQ(SaveDepth(), 0);
}

TEST_F(SaveStack, TheSizeLimitIsTestedBeforeTheDepthLimit) {
  EXPECT_TRUE(SaveScreen());
  // Brings the depth to four, so the next full-screen save exceeds both limits and the message
  // shows which is tested first.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SaveRegion(1, 1, 1, 1));
  Keys({KEY_ENTER});
  EXPECT_FALSE(SaveScreen());
  ASSERT_EQ(Shots().size(), 1u);
  EXPECT_EQ(Shots()[0].Text(24, 12, 26), "BUFFER_SIZE is not enough!");
  for (int i = 0; i < 5; ++i) DropRegion();
  EXPECT_EQ(SaveDepth(), 0);
}

TEST_F(SaveStack, ARefusedSaveLeavesTheOuterBlockToItsOwner) {
  c_printf_at(1, 1, "outer");
  EXPECT_TRUE(SaveRegion(1, 1, 5, 1));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SaveRegion(10, 10, 10, 10));
  Keys({KEY_ENTER});
  EXPECT_FALSE(SaveRegion(2, 2, 3, 3));
  RestoreRegion(2, 2, 3, 3);  // neither pops nor repaints
  EXPECT_EQ(SaveDepth(), 4);
  for (int i = 0; i < 3; ++i) RestoreRegion(10, 10, 10, 10);
  c_printf_at(1, 1, "inner");
  RestoreRegion(1, 1, 5, 1);
  EXPECT_EQ(Row(1), "outer");
  EXPECT_EQ(SaveDepth(), 0);
}

TEST_F(SaveStack, PopOnAnEmptyStackIsABugAndRepaintsNothing) {
  c_printf_at(1, 1, "keep");
  Keys({KEY_ENTER});
  RestoreRegion(1, 1, 80, 25);
  EXPECT_EQ(Shots()[0].Text(24, 12, 31), "PopBuffer() be called too much!");
  EXPECT_EQ(Breaks(), 1);
  EXPECT_EQ(Row(1), "keep");
}

}  // namespace
