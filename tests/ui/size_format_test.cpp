/*
 * Checks that counts of 512-byte sectors are printed as sizes in steps of 1024, and that the
 * scaling copes with a start unit out of range.
 */
#include "ui/size_format.h"

#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "ui/console_output.h"

namespace {

class SizeFormat : public ConsoleFixture {};

TEST_F(SizeFormat, PrintsInUnitsOf1024WithTwoDecimals) {
  struct Case {
    double sectors;
    bool explain;
    const char* shown;
  } cases[] = {
      {2, false, "1.00 KB"},
      {2048, false, "1024.00 KB"},  // exactly 1024 is not scaled further
      {2050, false, "1.00 MB"},
      {3.0 * 1024 * 1024, true, "1.50 GB (1GB = 1024MBytes)"},
      {1, true, "0.50 KB (1KB = 1024 Bytes)"},
      {2048.0 * 1024 * 1024 * 1024 * 1024 * 1024 * 3, true, "3072.00 EB (1EB = 1024PBytes)"},
  };
  for (const Case& c : cases) {
    // The row is cleared for each case, or a shorter text would keep the tail of the longer one
    // before it.
    MoveTo(1, 5);
    ClearToEol();
    PrintSize(nullptr, c.sectors, c.explain);
    EXPECT_EQ(Row(5), c.shown) << c.sectors;
  }
  MoveTo(1, 6);
  PrintSize("Used 100%%: ", 2, false);  // the label is a format
  EXPECT_EQ(Row(6), "Used 100%: 1.00 KB");
}

TEST(ScaleSize, ClampsTheStartUnit) {
  const char* unit;
  EXPECT_DOUBLE_EQ(ScaleSize(2048, 9, &unit), 2048);
  EXPECT_STREQ(unit, "EB");
  // -3 is raised to the first unit, KB, and one division by 1024 gives 2 MB.
  EXPECT_DOUBLE_EQ(ScaleSize(2048, -3, &unit), 2);
  EXPECT_STREQ(unit, "MB");
}

}  // namespace
