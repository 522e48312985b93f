/*
 * Checks keyboard input on the virtual console: plain, extended and raw keys, the spinner shown
 * during a wait, flushing, and the hot key. Tests queue keys first and then call GetKey; Shots
 * holds the screen as it stood at each wait. The hot key registration outlasts a test, so the
 * fixture clears it.
 */
#include "ui/console_input.h"

#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "ui/console_output.h"

namespace {

class ConsoleInput : public ConsoleFixture {
 protected:
  // The hot key is program-wide: a test run before these may have left F5 registered.
  void SetUp() override {
    ConsoleFixture::SetUp();
    SetHotKey(KEY_F5, nullptr, false);
    EnableHotKey(KEY_F5, false);
  }
};

int gs_Actions;
// Moves the cursor, turns it off and prints, so the test can tell whether GetKey restores both
// position and state.
void CountAction() {
  ++gs_Actions;
  SetCursor(0);
  MoveTo(70, 20);
  c_printf("shell");
}

TEST_F(ConsoleInput, CharacterAndExtendedKeys) {
  Keys({'a', KEY_UP, KEY_F5, 0x1C0D});
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), KEY_UP);
  EXPECT_TRUE(IsExtendedKey(KEY_UP));
  EXPECT_EQ(GetKey(), KEY_F5);
  EXPECT_EQ(BiosGetKey(), 0x1C0D) << "the raw keystroke, scan code and character";
}

TEST_F(ConsoleInput, TheSpinnerTurnsAtTheCursorOnlyWhileTheCursorIsOff) {
  MoveTo(10, 5);
  Keys({'a'});
  GetKey();
  std::string spun = Shots()[0].Text(10, 5, 1);
  EXPECT_NE(std::string("-\\|/").find(spun), std::string::npos) << spun;
  EXPECT_EQ(Row(5), "") << "erased when the key came";
  int x, y;
  GetXY(&x, &y);
  // MoveTo counts from 1 and GetXY from 0, so column 10 reads back as 9.
  EXPECT_EQ(x, 9);

  SetCursor(1);
  Keys({'b'});
  GetKey();
  EXPECT_EQ(Shots()[1].Row(5), "");
  SetCursor(0);
}

TEST_F(ConsoleInput, FlushKeysDropsWaitingKeys) {
  Keys({'a', 'b'});
  GetKey();
  FlushKeys();
  EXPECT_EQ(KeysLeft(), 1u) << "a flush does not wait for keys";
}

TEST_F(ConsoleInput, TheHotKeyRunsItsActionAndPutsTheCursorBack) {
  gs_Actions = 0;
  SetCursor(1);
  MoveTo(3, 4);
  // With true the key is swallowed after the action, and GetKey goes on to the next one.
  SetHotKey(KEY_F5, CountAction, true);
  Keys({KEY_F5, 'q'});
  EXPECT_EQ(GetKey(), 'q') << "a swallowed hot key is not returned";
  EXPECT_EQ(gs_Actions, 1);
  int x, y;
  GetXY(&x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(IsCursorOn(), 1);

  // With false the action still runs, but the key is returned as well.
  SetHotKey(KEY_F5, CountAction, false);
  Keys({KEY_F5});
  EXPECT_EQ(GetKey(), KEY_F5);
  EXPECT_EQ(gs_Actions, 2);

  EnableHotKey(KEY_F2, false);  // not the registered key: no effect
  EnableHotKey(KEY_F5, false);
  Keys({KEY_F5});
  // Once disabled, F5 is an ordinary key and the count stays at 2.
  EXPECT_EQ(GetKey(), KEY_F5);
  EXPECT_EQ(gs_Actions, 2);
  SetCursor(0);
}

}  // namespace
