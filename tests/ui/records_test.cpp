/*
 * Checks the sort, move and swap helpers on small arrays whose results can be followed by hand.
 */
#include "ui/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Record {
  char key;
  char tag;
};

// Ignores tag, so records with equal keys compare equal and their tags reveal the order the sort
// left them in.
int CompareKeys(const void* a, const void* b) {
  return static_cast<const Record*>(a)->key - static_cast<const Record*>(b)->key;
}

std::string Sorted(std::vector<Record> records) {
  SortRecords(records.data(), records.size(), sizeof(Record), CompareKeys);
  std::string out;
  for (const Record& r : records) out += std::string{r.key, r.tag, ' '};
  return out;
}

TEST(SortRecords, SortsAscendingAndKeepsTheFirstFoundOfEqualKeysInFront) {
  EXPECT_EQ(Sorted({}), "");
  EXPECT_EQ(Sorted({{'b', '1'}}), "b1 ");
  EXPECT_EQ(Sorted({{'c', '1'}, {'a', '1'}, {'b', '1'}, {'a', '2'}}), "a1 a2 b1 c1 ");
  // Selection sort is not stable: moving a1 to the front sends b1 behind b2.
  EXPECT_EQ(Sorted({{'b', '1'}, {'b', '2'}, {'a', '1'}}), "a1 b2 b1 ");
}

TEST(MoveBytes, OverlappingAreasMoveWhole) {
  char up[] = "abcdef";
  // The target comes first. Copying forward byte by byte would spread the first 'a' over the whole
  // text; the move down below would fail the same way if copied backward.
  MoveBytes(up + 1, up, 5);
  EXPECT_STREQ(up, "aabcde");
  char down[] = "abcdef";
  MoveBytes(down, down + 1, 5);
  EXPECT_STREQ(down, "bcdeff");
}

TEST(SwapBytes, ExchangesTheAreas) {
  char a[] = "abc", b[] = "xyz";
  SwapBytes(a, b, 3);
  EXPECT_STREQ(a, "xyz");
  EXPECT_STREQ(b, "abc");
}

}  // namespace
