/*
 * Queues keys and runs CreateDialog on a blank disk, then checks the entries it leaves in the
 * list: ends given as sizes, refused numbers, cancelling, and an extended partition followed by
 * its logical. The keys must be queued before the dialog starts, and KeysLeft() of 0 afterwards
 * shows that its questions used them all up.
 */
#include <string>

#include "bios/keyboard.h"
#include "partition/tool/tool_dialogs.h"
#include "partition/tool_fixture.h"

namespace {

class ToolCreate : public ToolTest {};

TEST_F(ToolCreate, TheSizeFormEndsTheNewPartitionOnWholeCylindersWithinTheBlock) {
  struct Case {
    const char* typed;
    uint32_t end;
  };
  const Case cases[] = {
      {"+100", 12},                   // trunc(204800 / 16065) cylinders after cylinder 0
      {"+0", 0},                      // the start cylinder alone
      {"+2097152", 99},               // 2^32 sectors: must not wrap to 0
      {"+99999999999999999999", 99},  // beyond 64 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Attach(100, 255, 63);
    ASSERT_EQ(list.count, 1);
    // Primary, but not over the whole block. The size is then typed at the prompt where the next
    // test enters a start cylinder, and no second number follows.
    Keys({'1', 'n'});
    Type(c.typed);
    Keys({KEY_ENTER});
    CreateDialog(&list, 0);
    EXPECT_EQ(KeysLeft(), 0u);
    // FindByNumber counts from 1 and gives 0 for no match, so a missing partition makes p -1 and
    // ends at the assert.
    int p = FindByNumber(&list, 1) - 1;
    ASSERT_GE(p, 0);
    EXPECT_EQ(list.entries[p].startCylinder, 0u);
    EXPECT_EQ(list.entries[p].endCylinder, c.end);
    EXPECT_EQ(list.entries[p].startHead, 1u);
    EXPECT_GT(list.modified, 0);
    TearDown();
    SetUp();
  }
}

TEST_F(ToolCreate, TypedCylindersOutsideTheRangeOrNegativeBeepAndAskAgain) {
  Attach(100, 16, 63);
  Keys({'1', 'n'});
  Type("-5");
  Keys({KEY_ENTER});
  Type("100");
  Keys({KEY_ENTER});
  Type("10");
  Keys({KEY_ENTER});
  Type("9");
  Keys({KEY_ENTER});  // an end before the start
  Type("30");
  Keys({KEY_ENTER});
  CreateDialog(&list, 0);
  EXPECT_EQ(KeysLeft(), 0u);
  // One each for -5, for 100 (the cylinders are 0 to 99) and for 9, which lies before the accepted
  // start 10.
  EXPECT_EQ(Bells(), 3u);
  int p = FindByNumber(&list, 1) - 1;
  ASSERT_GE(p, 0);
  EXPECT_EQ(list.entries[p].startCylinder, 10u);
  EXPECT_EQ(list.entries[p].endCylinder, 30u);
}

TEST_F(ToolCreate, EscapeInAnyStepChangesNothing) {
  Attach(100, 16, 63);
  // Esc at the type, at the start cylinder and, once Enter has accepted a start, at the end. The
  // passes share one list, so a change made by one would also fail the next.
  for (auto keys : {std::vector<uint16_t>{KEY_ESC}, std::vector<uint16_t>{'1', 'n', KEY_ESC},
                    std::vector<uint16_t>{'1', 'n', KEY_ENTER, KEY_ESC}}) {
    for (uint16_t k : keys) Keys({k});
    CreateDialog(&list, 0);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.modified, MODIFIED_NONE);
  }
}

TEST_F(ToolCreate, AnExtendedPartitionOffersItsLogicalsAtOnce) {
  Attach(100, 16, 63);
  // Extended over the whole disk, then yes to a logical, which takes its whole block.
  Keys({'2', 'y', 'y', 'y'});
  CreateDialog(&list, 0);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(list.extStartCylinder, 1u) << "an extended partition never starts at cylinder 0";
  int logical = FindByNumber(&list, 5) - 1;
  ASSERT_GE(logical, 0);
  EXPECT_EQ(list.entries[logical].startCylinder, 1u);
  EXPECT_EQ(list.entries[logical].endCylinder, 99u);
}

}  // namespace
