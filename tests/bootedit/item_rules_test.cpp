// The ordering rules of delete, insert, cancelled insert and move: the entries stay packed with
// zero slots behind them, and the default follows its entry (entry 1 in last-choice mode).
#include "bootedit/item_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Menu {
  BootMenu header{};
  BootItem items[MAX_BOOT_ITEMS]{};

  // Entries named "A", "B", ... each with a key count to tell the moved fields along.
  Menu(int count, int defaultItem, bool lastIsDefault) {
    header.itemCount = static_cast<uint8_t>(count);
    header.defaultItem = static_cast<uint8_t>(defaultItem);
    header.lastIsDefault = lastIsDefault ? 1 : 0;
    header.timer = 5;
    for (int i = 0; i < count; ++i) {
      items[i].description[0] = static_cast<char>('A' + i);
      items[i].keyCount = static_cast<uint16_t>(i + 1);
    }
  }

  // The descriptions in order ("." for the empty one an insert opened), then "/default".
  std::string Order() const {
    std::string s;
    for (int i = 0; i < header.itemCount; ++i) {
      s += items[i].description[0] ? items[i].description : ".";
      if (items[i].description[0] && items[i].keyCount != items[i].description[0] - 'A' + 1) {
        s += "?";  // the entry lost its other fields
      }
    }
    return s + "/" + std::to_string(header.defaultItem);
  }

  bool SlotsBehindAreZero() const {
    static const BootItem ZERO{};
    for (int i = header.itemCount; i < MAX_BOOT_ITEMS; ++i) {
      if (std::memcmp(&items[i], &ZERO, sizeof ZERO) != 0) return false;
    }
    return true;
  }
};

struct Case {
  int count, defaultItem;
  bool lastIsDefault;
  int a, b;  // delete: a; insert: position a; move: a to b
  const char* expected;
};

TEST(ItemRules, DeleteKeepsTheDefaultOnItsEntry) {
  const Case cases[] = {
      {4, 3, false, 1, 0, "BCD/2"},  // in front of the default: same entry, new number
      {4, 3, false, 4, 0, "ABC/3"},  // behind it: unchanged
      {4, 0, false, 2, 0, "ACD/0"}, {4, 3, true, 4, 0, "ABC/1"},  // last-choice mode: entry 1
      {4, 1, true, 1, 0, "BCD/1"},  {1, 0, true, 1, 0, "/0"},     // an empty menu has no entry 1
  };
  for (const Case& c : cases) {
    Menu m(c.count, c.defaultItem, c.lastIsDefault);
    RemoveItem(&m.header, m.items, c.a);
    EXPECT_EQ(m.Order(), c.expected) << "delete " << c.a;
    EXPECT_EQ(m.header.timer, 5);
    EXPECT_TRUE(m.SlotsBehindAreZero());
  }
}

TEST(ItemRules, DeletingTheDefaultLeavesNoDefaultAndNoCountdown) {
  Menu m(3, 2, false);
  RemoveItem(&m.header, m.items, 2);
  EXPECT_EQ(m.Order(), "AC/0");
  // A timer of 0 would boot entry 1 at once, without showing the menu.
  EXPECT_EQ(m.header.timer, -1);
}

TEST(ItemRules, InsertOpensAMarkedSlotAndCancelTakesItBack) {
  const Case cases[] = {
      {3, 2, false, 1, 0, ".ABC/3"}, {3, 2, false, 2, 0, "A.BC/3"},
      {3, 2, false, 3, 0, "AB.C/2"}, {3, 0, false, 1, 0, ".ABC/0"},
      {3, 1, true, 2, 0, "A.BC/1"},  {14, 14, false, 14, 0, "ABCDEFGHIJKLM.N/15"},
  };
  for (const Case& c : cases) {
    Menu m(c.count, c.defaultItem, c.lastIsDefault);
    Menu before = m;
    OpenItemSlot(&m.header, m.items, c.a);
    EXPECT_EQ(m.Order(), c.expected) << "insert at " << c.a;
    EXPECT_EQ(m.header.itemCount, c.count + 1);
    EXPECT_EQ(m.items[c.a - 1].hideSameClass, 1);
    EXPECT_TRUE(m.SlotsBehindAreZero());
    CloseItemSlot(&m.header, m.items, c.a);
    EXPECT_EQ(m.Order(), before.Order()) << "cancelled insert at " << c.a;
    EXPECT_EQ(std::memcmp(m.items, before.items, sizeof m.items), 0);
  }
}

TEST(ItemRules, CancelledInsertInLastChoiceModeLowersTheDefault) {
  Menu m(2, 0, true);
  OpenItemSlot(&m.header, m.items, 1);
  EXPECT_EQ(m.header.defaultItem, 1);
  CloseItemSlot(&m.header, m.items, 1);
  EXPECT_EQ(m.Order(), "AB/0");
  Menu later(3, 1, true);
  OpenItemSlot(&later.header, later.items, 3);
  CloseItemSlot(&later.header, later.items, 3);
  EXPECT_EQ(later.Order(), "ABC/1");
}

TEST(ItemRules, MoveShiftsTheEntriesBetweenAndTheDefaultWithThem) {
  const Case cases[] = {
      {5, 2, false, 2, 4, "ACDBE/4"},                                  // the default itself
      {5, 3, false, 1, 4, "BCDAE/2"},                                  // from < d <= to: one down
      {5, 4, false, 1, 4, "BCDAE/3"}, {5, 5, false, 1, 4, "BCDAE/5"},  // outside: unchanged
      {5, 2, false, 5, 2, "AEBCD/3"},                                  // to <= d < from: one up
      {5, 4, false, 5, 2, "AEBCD/5"}, {5, 1, false, 5, 2, "AEBCD/1"},
      {5, 0, false, 1, 5, "BCDEA/0"}, {5, 3, true, 1, 2, "BACDE/1"},  // last-choice mode: entry 1
  };
  for (const Case& c : cases) {
    Menu m(c.count, c.defaultItem, c.lastIsDefault);
    MoveItem(&m.header, m.items, c.a, c.b);
    EXPECT_EQ(m.Order(), c.expected) << "move " << c.a << " to " << c.b;
    EXPECT_TRUE(m.SlotsBehindAreZero());
  }
}

}  // namespace
