/*
 * Runs menus on queued keys and checks the chosen item, the last key and the colours on the
 * screen. The tests share the global gs_Menu and its text pool gs_Space. Items are added first,
 * then Run shows them, reads keys and empties the menu on return, so the next case can add its own
 * items from the start. A test that does not end with Run calls EndMenu instead, or its items and
 * slots would stay for the next one.
 */
#include "ui/menu.h"

#include <cstring>
#include <string>
#include <vector>

#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "support/shared_menu.h"
#include "ui/console_output.h"

namespace {

class MenuEngine : public ConsoleFixture {
 protected:
  void TearDown() override {
    // gs_Menu outlives the test. All bits are cleared before the defaults are set, so no flag
    // turned on by a test stays behind.
    gs_Menu.ClearFlags(0xFFFF);
    gs_Menu.SetFlags(MENU_DEFAULT_FLAGS);
    gs_Menu.SetColors(MENU_NORMAL_COLOR, MENU_BAR_COLOR);
    ConsoleFixture::TearDown();
  }
};

struct Item {
  const char* text;
  bool enabled;
};

// result is the item's number counted from 1. It is 0 when there are no items or an arrow or other
// extended key leaves the menu, and -1 for Escape or a letter that belongs to no item. initial is
// the item the bar starts on.
struct MenuCase {
  const char* name;
  uint16_t flags;
  std::vector<Item> items;
  int initial;
  std::vector<uint16_t> keys;
  int result;
  uint16_t lastKey;
};

// Cases differ by single flag bits: 0x0B is 0x0F without 0x04, and there 'c' only moves the bar to
// item 3, so Enter has to follow. With 0x0C, 'b' and 'A' miss "B. up" and "a. low", and only the
// exact 'B' accepts.
TEST_F(MenuEngine, FlagsDecideWhatKeysDo) {
  const std::vector<Item> abc = {{"A. one", true}, {"B. two", true}, {"C. three", true}};
  const MenuCase cases[] = {
      {"one item returns at once", 0x08, {{"A", true}}, 1, {}, 1, 0},
      {"no items", 0x18, {}, 1, {}, 0, 0},
      {"main screen: Escape", 0x0F, abc, 1, {KEY_ESC}, -1, KEY_ESC},
      {"main screen: Down past the last wraps", 0x0F, abc, 3, {KEY_DOWN, KEY_ENTER}, 1, KEY_ENTER},
      {"main screen: a letter of no item is ignored", 0x0F, abc, 1, {'z', KEY_ENTER}, 1, KEY_ENTER},
      {"main screen: a hot letter accepts in any case", 0x0F, abc, 1, {'b'}, 2, 'b'},
      {"Up on the first leaves", 0x00, abc, 1, {KEY_UP}, 0, KEY_UP},
      {"Down on the last leaves", 0x00, abc, 3, {KEY_DOWN}, 0, KEY_DOWN},
      {"an extended key without meaning leaves", 0x00, abc, 1, {KEY_F2}, 0, KEY_F2},
      {"a letter of no item leaves", 0x00, abc, 1, {'z'}, -1, 'z'},
      {"stay ignores extended keys", 0x08, abc, 1, {KEY_F2, KEY_ENTER}, 1, KEY_ENTER},
      {"stay stops at the last", 0x08, abc, 3, {KEY_DOWN, KEY_RIGHT, KEY_ENTER}, 3, KEY_ENTER},
      {"stay stops at the first", 0x08, abc, 1, {KEY_UP, KEY_LEFT, KEY_ENTER}, 1, KEY_ENTER},
      {"stay still leaves on Escape", 0x08, abc, 1, {KEY_ESC}, -1, KEY_ESC},
      {"wrap from the first to the last", 0x01, abc, 1, {KEY_LEFT, KEY_ENTER}, 3, KEY_ENTER},
      {"Home and End", 0x08, abc, 2, {KEY_END, KEY_HOME, KEY_DOWN, KEY_ENTER}, 2, KEY_ENTER},
      {"an initial item out of range starts at the first", 0x08, abc, 9, {KEY_ENTER}, 1, KEY_ENTER},
      {"without hot accept a letter only moves", 0x0B, abc, 1, {'c', KEY_ENTER}, 3, KEY_ENTER},
      // clang-format off
      {"hot letters match case exactly without the flag",
       0x0C, {{"a. low", true}, {"B. up", true}}, 1, {'b', 'A', 'B'}, 2, 'B'},
      {"Enter on a disabled item does nothing",
       0x0F, {{"A. off", false}, {"B. on", true}}, 1, {KEY_ENTER, KEY_DOWN, KEY_ENTER}, 2, KEY_ENTER},
      {"the hot letter of a disabled item only moves the bar",
       0x0F, {{"A. on", true}, {"B. off", false}}, 1, {'b', KEY_ENTER, KEY_UP, KEY_ENTER}, 1,
       KEY_ENTER},
      {"the first of two items with one hot letter wins",
       0x0F, {{"Save", true}, {"Swap", true}}, 2, {'s'}, 1, 's'},
      {"hot letters skip leading blanks",
       0x0F, {{"  1. one", true}, {"  2. two", true}}, 1, {'2'}, 2, '2'},
      // clang-format on
  };
  for (const MenuCase& c : cases) {
    gs_Menu.ClearFlags(0xFFFF);
    gs_Menu.SetFlags(c.flags);
    for (size_t i = 0; i < c.items.size(); ++i) {
      gs_Menu.AddItem(5, 3 + static_cast<int>(i), c.items[i].text, c.items[i].enabled);
    }
    for (uint16_t key : c.keys) Keys({key});
    EXPECT_EQ(gs_Menu.Run(c.initial), c.result) << c.name;
    // A menu of one item or none returns without reading a key, so there is no last key to
    // compare.
    if (!c.keys.empty()) {
      EXPECT_EQ(gs_Menu.GetLastKey(), c.lastKey) << c.name;
    }
    // Ignored keys must be used up too; one left over would be read by the next case.
    EXPECT_EQ(KeysLeft(), 0u) << c.name;
    EXPECT_EQ(GetColor(), 0x1F) << c.name;
  }
}

TEST_F(MenuEngine, ItemsShowTheirLookAndTheBar) {
  gs_Menu.SetColors(0x1E, 0x2E);
  gs_Menu.AddItem(5, 3, "A. on", true);
  // Counts for the items added from here on; the first keeps 0x1E from SetColors.
  gs_Menu.SetItemColor(0x4F);
  gs_Menu.AddItem(5, 4, "B. off", false);
  gs_Menu.AddItem(5, 5, "C. 100%% on", true);  // texts are formats
  Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(gs_Menu.Run(1), 3);
  const ScreenShot& first = Shots()[0];
  EXPECT_EQ(first.Attr(5, 3), 0x2E);
  // A disabled item keeps the high digit of its colour, the background, and gets 7 as text colour:
  // 0x4F becomes 0x47. Under the bar the text turns black instead, 0x2E becoming 0x20.
  EXPECT_EQ(first.Attr(5, 4), 0x47) << "disabled: light grey on the item's background";
  EXPECT_EQ(first.Attr(5, 5), 0x4F);
  EXPECT_EQ(first.Row(5), "    C. 100% on");
  EXPECT_EQ(Shots()[1].Attr(5, 4), 0x20) << "the bar on a disabled item";
  EXPECT_EQ(Shots()[1].Attr(5, 3), 0x1E);
  EXPECT_EQ(Attr(5, 5), 0x2E) << "the accepted item stays highlighted";
}

TEST_F(MenuEngine, SpaceSlotsAreHandedOutAndChecked) {
  char* slots[M_ALLOC_ITEM];
  // The loop variable is a reference, so the slots land in the array. This uses up the pool, and
  // the next request has to show the bug box, which takes the queued Enter, and hand out slot 0
  // again.
  for (char*& slot : slots) slot = gs_Menu.AllocSpace();
  EXPECT_EQ(slots[0], gs_Space[0]);
  EXPECT_EQ(slots[M_ALLOC_ITEM - 1], gs_Space[M_ALLOC_ITEM - 1]);
  Keys({KEY_ENTER});
  EXPECT_EQ(gs_Menu.AllocSpace(), gs_Space[0]);
  EXPECT_EQ(Shots()[0].Text(24, 12, 28), "M_ALLOC_ITEM value too small");
  EXPECT_EQ(Breaks(), 1);
  gs_Menu.Run(1);  // empties the menu: slots start again at 0

  EXPECT_EQ(gs_Menu.AllocSpace(), gs_Space[0]);
  // Fills the slot to its last byte and leaves no terminator, which the next AllocSpace must
  // notice.
  std::memset(gs_Space[0], 'x', M_ITEM_SIZE);  // a text that ran over its slot
  Keys({KEY_ENTER});
  EXPECT_EQ(gs_Menu.AllocSpace(), gs_Space[0]);
  EXPECT_EQ(Shots()[1].Text(24, 12, 36), "AllocSpace: gs_Space[] be destoryed,");
  EXPECT_EQ(Shots()[1].Text(24, 13, 31), "please modify M_ITEM_SIZE value");
  EXPECT_EQ(Breaks(), 1) << "an error, not a bug";
  // The pool is global, so the overrun is undone before the slots are given back.
  gs_Space[0][M_ITEM_SIZE - 1] = 0;
  gs_Menu.EndMenu();
}

TEST_F(MenuEngine, MoreThan40ItemsIsABug) {
  // Reaching the limit exactly must not open a box; the one item beyond it does.
  for (int i = 0; i < MENU_ITEM_LIMIT; ++i) gs_Menu.AddItem(1, 1, "x", true);
  Keys({KEY_ENTER});
  gs_Menu.AddItem(1, 1, "y", true);
  EXPECT_EQ(Shots()[0].Text(24, 12, 22), "Exceed menu item limit");
  EXPECT_EQ(Breaks(), 1);
  gs_Menu.EndMenu();
}

TEST_F(MenuEngine, AddItemMovesTheCursorBehindTheText) {
  gs_Menu.AddItem(10, 7, "abc", true);
  int x, y;
  GetXY(&x, &y);
  // AddItem counts from 1 and GetXY from 0: three letters from column 10 end before column 13,
  // which reads back as 12, and row 7 as 6.
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 6);
  EXPECT_EQ(Row(7), "") << "nothing is drawn before Run";
  gs_Menu.EndMenu();
}

}  // namespace
