// Menus as objects of their own: each starts from the default flags and colours, and menus built
// inside one another share the item-text pool without overwriting each other's texts.
#include <cstdio>
#include <cstring>

#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "ui/menu.h"

namespace {

using MenuObjects = ConsoleFixture;

const char* PoolText(Menu& menu, const char* text) {
  char* slot = menu.AllocSpace();
  std::snprintf(slot, M_ITEM_SIZE, "%s", text);
  return slot;
}

TEST_F(MenuObjects, AMenuBuiltWhileAnotherIsBuiltKeepsBothTexts) {
  Menu outer(MENU_WRAP | MENU_HOT_ACCEPT, 0x4F);
  outer.AddItem(5, 3, PoolText(outer, "A. outer one"), true);
  const char* second = PoolText(outer, "B. outer two");
  {
    // Asked while the outer menu is half built, as a dialog may be.
    Menu inner;
    inner.AddItem(40, 3, PoolText(inner, "X. inner one"), true);
    inner.AddItem(40, 4, PoolText(inner, "Y. inner two"), true);
    Keys({KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(inner.Run(1), 2);
    EXPECT_EQ(Shots()[0].Text(40, 4, 12), "Y. inner two");
    EXPECT_EQ(Shots()[0].Attr(40, 4), MENU_NORMAL_COLOR) << "the default colours";
  }
  outer.AddItem(5, 4, second, true);
  EXPECT_STREQ(second, "B. outer two");
  Keys({KEY_DOWN, KEY_DOWN, 'B'});
  EXPECT_EQ(outer.Run(1), 2) << "wrap and hot accept are the outer menu's own";
  const ScreenShot& shown = Shots()[4];
  EXPECT_EQ(shown.Text(5, 3, 12), "A. outer one");
  EXPECT_EQ(shown.Attr(5, 3), 0x2E) << "Down past the last wrapped to the first";
  EXPECT_EQ(shown.Text(5, 4, 12), "B. outer two");
  EXPECT_EQ(shown.Attr(5, 4), 0x4F);

  Menu next;
  EXPECT_EQ(next.AllocSpace(), gs_Space[0]) << "both gave their slots back";
  next.EndMenu();
}

TEST_F(MenuObjects, AMenuLeftWithoutRunningGivesItsSlotsBack) {
  {
    Menu abandoned;
    abandoned.AllocSpace();
    abandoned.AllocSpace();
  }
  Menu menu;
  EXPECT_EQ(menu.AllocSpace(), gs_Space[0]);
  EXPECT_EQ(menu.Flags(), MENU_DEFAULT_FLAGS);
  menu.EndMenu();
}

}  // namespace
