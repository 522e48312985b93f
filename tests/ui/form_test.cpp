/*
 * Runs the form engine on scripted keys and checks the edited texts, the key that ended the form,
 * the bells and the screens. A test adds fields bound to its own buffers, queues keys and calls
 * FormRun, whose argument is the number, from 1, of the field entered first. Edits land in the
 * caller's buffers, so these must hold the field's width plus the terminator and outlive the run.
 * Flags are changed before the run and belong to the whole form, not to one field.
 */
#include "ui/form.h"

#include <cstring>
#include <string>
#include <vector>

#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "ui/console_output.h"

namespace {

class FormEngine : public ConsoleFixture {};

// One run of a form with a single field: the starting text, changes to the default flags, the
// keys, and what must be left afterwards.
struct FieldCase {
  const char* name;
  int width;
  // Null sets no picture. After @ one letter rules every position; otherwise each position has its
  // own, except that a lone P makes the whole field a password. With ULAHHC, 'a' is refused by U,
  // 'B' and 'b' pass, '1' is refused by A, 'x' passes, 'g' is refused by H, and 'F', '0' and '~'
  // pass, giving "BbxF0~".
  const char* picture;
  const char* text;
  uint16_t setFlags;
  uint16_t clearFlags;
  std::vector<uint16_t> keys;
  const char* result;
  // What FormRun returns: 0 after Escape, 1 for the other endings here.
  int run;
  // Filling the last position under auto-advance counts as KEY_ENTER, though no such key was
  // queued.
  uint16_t lastKey;
  uint32_t bells;
};

// Each case edits one field at column 10, row 5. For example, in "12" End goes to position 2 and
// two Rights to position 4; a typed 7 then gives "12  7" in a plain field, while a numeric one
// closes the gap and gives "127".
TEST_F(FormEngine, OneFieldEditing) {
  // The flags after a reset include auto-advance (0008h) and a field entered at position 0.
  // clang-format off
  const FieldCase cases[] = {
      {"typing overwrites",
       6, nullptr, "abc", 0, 0, {'x', 'y', KEY_ENTER}, "xyc", 1, KEY_ENTER, 0},
      {"a numeric field appends at the end",
       6, "@9", "12", 0, 0, {KEY_END, KEY_RIGHT, KEY_RIGHT, '7', KEY_ENTER}, "127", 1, KEY_ENTER, 0},
      {"a plain field fills the gap with blanks",
       6, nullptr, "12", 0, 0, {KEY_END, KEY_RIGHT, KEY_RIGHT, '7', KEY_ENTER}, "12  7", 1, KEY_ENTER,
       0},
      {"filling the last position acts as Enter",
       2, nullptr, "", 0, 0, {'a', 'b'}, "ab", 1, KEY_ENTER, 0},
      {"without auto-advance the cursor stays on the last position",
       2, nullptr, "", 0, FORM_AUTO_ADVANCE, {'a', 'b', 'c', KEY_ENTER}, "ac", 1, KEY_ENTER, 0},
      {"insert shifts right and loses the last character",
       4, nullptr, "abcd", 0, 0, {KEY_INSERT, 'x', KEY_ENTER}, "xabc", 1, KEY_ENTER, 0},
      {"insert into a short text",
       6, nullptr, "abc", FORM_INSERT, 0, {KEY_RIGHT, 'x', KEY_ENTER}, "axbc", 1, KEY_ENTER, 0},
      {"Ctrl-U brings back the entered text padded to the width",
       6, nullptr, "abc", 0, 0, {'x', 'y', KEY_CTRL_U, KEY_ENTER}, "abc   ", 1, KEY_ENTER, 0},
      {"Backspace at position 0 deletes the first character",
       6, nullptr, "abc", 0, 0, {KEY_BACKSPACE, KEY_ENTER}, "bc", 1, KEY_ENTER, 0},
      {"Backspace after the text deletes its last character",
       6, nullptr, "abc", 0, 0, {KEY_END, KEY_BACKSPACE, KEY_ENTER}, "ab", 1, KEY_ENTER, 0},
      {"Delete",
       6, nullptr, "abc", 0, 0, {KEY_RIGHT, KEY_DELETE, KEY_ENTER}, "ac", 1, KEY_ENTER, 0},
      {"Alt-E cuts at the position",
       6, nullptr, "abc", 0, 0, {KEY_RIGHT, KEY_ALT_E, KEY_ENTER}, "a", 1, KEY_ENTER, 0},
      {"Alt-C empties the text",
       6, nullptr, "abc", 0, 0, {KEY_END, KEY_ALT_C, 'z', KEY_ENTER}, "z", 1, KEY_ENTER, 0},
      {"Home",
       6, nullptr, "abc", 0, 0, {KEY_END, KEY_HOME, 'z', KEY_ENTER}, "zbc", 1, KEY_ENTER, 0},
      {"Ctrl-Z acts as Enter",
       6, nullptr, "", 0, 0, {'q', KEY_CTRL_Z}, "q", 1, KEY_CTRL_Z, 0},
      {"control characters are refused",
       6, nullptr, "", 0, 0, {0x01, 0x1F, 'a', KEY_ENTER}, "a", 1, KEY_ENTER, 0},
      {"# takes a sign in the first position only",
       4, "@#", "", 0, 0, {'-', '1', '-', '+', '2', KEY_ENTER}, "-12", 1, KEY_ENTER, 0},
      {"F stores letters in upper case",
       4, "@F", "", 0, 0, {'a', '1', 'b', 'C', KEY_ENTER}, "ABC", 1, KEY_ENTER, 0},
      {"T stores letters in lower case",
       4, "@T", "", 0, 0, {'A', 'b', '.', KEY_ENTER}, "ab", 1, KEY_ENTER, 0},
      {"U, L, A and H",
       8, "ULAHHC", "", 0, 0, {'a', 'B', 'b', '1', 'x', 'g', 'F', '0', '~', KEY_ENTER}, "BbxF0~", 1,
       KEY_ENTER, 0},
      {"a picture shorter than the field accepts nothing beyond it",
       4, "99", "", 0, 0, {'1', '2', '3', KEY_ENTER}, "12", 1, KEY_ENTER, 0},
      {"a password field takes any character",
       6, "P", "", 0, 0, {'a', '1', ' ', '~', KEY_ENTER}, "a1 ~", 1, KEY_ENTER, 0},
      {"Escape ends the form with 0",
       6, nullptr, "", 0, 0, {'q', KEY_ESC}, "q", 0, KEY_ESC, 0},
      {"F2 ends the form",
       6, nullptr, "", 0, 0, {KEY_F2}, "", 1, KEY_F2, 0},
      {"extended keys without meaning are ignored",
       6, nullptr, "", 0, 0, {KEY_F3, KEY_ENTER}, "", 1, KEY_ENTER, 0},
      {"... or end the form",
       6, nullptr, "", 0, FORM_IGNORE_KEYS, {KEY_F3}, "", 1, KEY_F3, 0},
      {"Up on the first field rings and stays",
       6, nullptr, "", 0, 0, {KEY_UP, KEY_ENTER}, "", 1, KEY_ENTER, 1},
      {"Down on the last field rings and stays",
       6, nullptr, "", 0, 0, {KEY_DOWN, KEY_TAB, 'a', KEY_ENTER}, "a", 1, KEY_ENTER, 2},
      {"no bell without 0020h",
       6, nullptr, "", 0, FORM_BELL, {KEY_UP, KEY_ENTER}, "", 1, KEY_ENTER, 0},
      {"Up on the first field ends the form with 0040h",
       6, nullptr, "", FORM_EXIT_AT_ENDS, 0, {KEY_UP}, "", 1, KEY_UP, 0},
      {"Left at position 0 crosses with 0400h",
       6, nullptr, "ab", FORM_ARROWS_CROSS | FORM_EXIT_AT_ENDS, 0, {KEY_LEFT}, "ab", 1, KEY_LEFT, 0},
      {"Right past the last position crosses with 0400h",
       2, nullptr, "ab", FORM_ARROWS_CROSS | FORM_EXIT_AT_ENDS, 0, {KEY_RIGHT, KEY_RIGHT}, "ab", 1,
       KEY_RIGHT, 0},
      {"Left and Right stay inside the field without 0400h",
       3, nullptr, "ab", 0, 0, {KEY_LEFT, 'x', KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, 'y'}, "xby", 1,
       KEY_ENTER, 0},
  };
  // clang-format on
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    char text[81];
    std::strcpy(text, c.text);
    // The bell count runs on across cases, so only the difference belongs to this one.
    uint32_t bells = Bells();
    // All cases share one fixture and count on a run putting the flags and field list back to
    // their defaults. The last case, for instance, needs 0400h off again after two earlier ones
    // set it.
    FormSetFlags(c.setFlags);
    FormClearFlags(c.clearFlags);
    ASSERT_EQ(FormAddSimple(10, 5, nullptr, c.width, text, c.picture), 0);
    for (uint16_t key : c.keys) Keys({key});
    EXPECT_EQ(FormRun(1), c.run) << c.name;
    EXPECT_STREQ(text, c.result) << c.name;
    EXPECT_EQ(FormLastKey(), c.lastKey) << c.name;
    EXPECT_EQ(Bells() - bells, c.bells) << c.name;
    // A key left over would mean that the form ended earlier than the case expects.
    EXPECT_EQ(KeysLeft(), 0u) << c.name;
  }
}

TEST_F(FormEngine, FieldsShowTheirLooksPromptsAndHelp) {
  c_printf_at(1, 23, "%s", std::string(20, '-').c_str());
  SetColor(0x4E);
  // Paints rows 3 to 5, given here as 2 to 4 from 0, in the colour the prompts should take over.
  ClearArea(0, 2, 40, 4);
  // The control character has no printable form and must show as a dot.
  char name[7] = "ab\x01";
  char secret[7] = "";
  char fixed[5] = "lock";
  FormAddField(3, 3, "Name: ", 6, name, "the name", nullptr, false, nullptr, nullptr, nullptr,
               nullptr);
  FormAddSimple(3, 4, "Pass: ", 6, secret, "P");
  FormAddField(3, 5, nullptr, 4, fixed, nullptr, nullptr, true, nullptr, nullptr, nullptr, nullptr);
  // A current colour unlike the painted one proves that the prompt's colour is read from the
  // screen; it must also be unchanged after the run.
  SetColor(0x5A);
  Keys({KEY_DOWN, 'a', 'b', 'c', 'd', KEY_DOWN, 'x', KEY_ENTER});
  EXPECT_EQ(FormRun(1), 1);

  const ScreenShot& first = Shots()[0];
  EXPECT_EQ(first.Row(3), "  Name: ab.");
  EXPECT_EQ(first.Attr(3, 3), 0x4E) << "the prompt in the colour that was on the screen there";
  // The prompt's six characters start at column 3, so the field starts at column 9. During the run
  // the entered field is 3Eh, the other editable one 3Fh and the protected one 37h.
  EXPECT_EQ(first.Attr(9, 3), 0x3E);
  EXPECT_EQ(first.Attr(9, 4), 0x3F);
  EXPECT_EQ(first.Attr(3, 5), 0x37);
  EXPECT_EQ(first.Text(36, 23, 8), "the name") << "centred on the help row";
  // Shot 0 precedes the first Down and shots 1 to 4 the four letters, so shot 5 is the first with
  // all of them masked.
  EXPECT_EQ(Shots()[5].Text(9, 4, 6), "!!!!  ");
  EXPECT_STREQ(secret, "abcd");
  EXPECT_STREQ(fixed, "lock") << "a protected field is never edited";
  EXPECT_EQ(Attr(9, 3), 0x1F) << "the final look";
  EXPECT_EQ(Attr(3, 5), 0x37);
  EXPECT_EQ(GetColor(), 0x5A);
  EXPECT_EQ(IsCursorOn(), 0);
}

// A validator returns nonzero to let the cursor leave the field.
int NotEmpty(const char* text) {
  return text[0] != '\0';
}

TEST_F(FormEngine, AFieldIsLeftOnlyWhenItsValidatorAgrees) {
  char first[5] = "", second[5] = "";
  FormAddField(1, 1, nullptr, 4, first, nullptr, nullptr, false, nullptr, NotEmpty, nullptr,
               nullptr);
  FormAddSimple(1, 2, nullptr, 4, second, nullptr);
  // Enter, Down and F2 are each refused with a bell while the first field is empty; once it holds
  // 'a', Down goes through.
  Keys({KEY_ENTER, KEY_DOWN, KEY_F2, 'a', KEY_DOWN, 'b', KEY_ENTER});
  EXPECT_EQ(FormRun(1), 1);
  EXPECT_STREQ(first, "a");
  EXPECT_STREQ(second, "b");
  EXPECT_EQ(Bells(), 3u);
}

TEST_F(FormEngine, MovingBetweenFields) {
  char a[4] = "", b[4] = "", c[4] = "";
  FormAddSimple(1, 1, nullptr, 3, a, nullptr);
  FormAddSimple(1, 2, nullptr, 3, b, nullptr);
  FormAddSimple(1, 3, nullptr, 3, c, nullptr);
  // The run starts in the second field. Ctrl-End goes to the last, Shift-Tab back one, Ctrl-Home
  // to the first and two Tabs to the last again, where Enter ends the form.
  Keys({KEY_CTRL_END, 'c', KEY_SHIFT_TAB, 'b', KEY_CTRL_HOME, 'a', KEY_TAB, KEY_TAB, KEY_ENTER});
  EXPECT_EQ(FormRun(2), 1);
  EXPECT_STREQ(a, "a");
  EXPECT_STREQ(b, "b");
  EXPECT_STREQ(c, "c");
}

TEST_F(FormEngine, FieldsAreReenteredWhereTheyWereLeftExceptAfterEnter) {
  char a[7] = "abcd", b[7] = "xy";
  // Auto-advance has to be off, because the '3' fills the last position of the first field and
  // would act as Enter before the queued one.
  FormClearFlags(FORM_HOME_ON_ENTRY | FORM_AUTO_ADVANCE);
  FormSetFlags(FORM_KEEP_POSITION);
  FormAddSimple(1, 1, nullptr, 6, a, nullptr);
  FormAddSimple(1, 2, nullptr, 6, b, nullptr);
  // The first field is entered after its text, so '1' gives "abcd1"; Down enters the second
  // likewise and '2' gives "xy2". Up returns to position 5 for '3', giving "abcd13". Enter then
  // enters the second field at position 0, where '4' replaces the x.
  Keys({'1', KEY_DOWN, '2', KEY_UP, '3', KEY_ENTER, '4', KEY_ENTER});
  EXPECT_EQ(FormRun(1), 1);
  EXPECT_STREQ(a, "abcd13");
  EXPECT_STREQ(b, "4y2");
}

const char* Computed() {
  return "calc";
}

TEST_F(FormEngine, AComputedFieldIsPassedThroughInTheDirectionOfTravel) {
  char a[6] = "", b[6] = "", c[6] = "";
  FormAddSimple(1, 1, nullptr, 5, a, nullptr);
  FormAddField(1, 2, nullptr, 5, b, nullptr, nullptr, false, Computed, nullptr, nullptr, nullptr);
  FormAddSimple(1, 3, nullptr, 5, c, nullptr);
  // Enter passes over the computed field to the third, Up passes over it back to the first, and
  // neither stops there to take a key.
  Keys({KEY_ENTER, 'c', KEY_UP, 'a', KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(FormRun(1), 1);
  EXPECT_STREQ(a, "a");
  // The computed text is padded with blanks to the field's width of 5.
  EXPECT_STREQ(b, "calc ");
  EXPECT_STREQ(c, "c");
}

// A key filter returns nonzero to drop the key before it reaches the field.
int DropX(uint16_t* key) {
  return *key == 'x';
}

std::vector<std::string> gs_Handled;
// A key handler returns 1 when it has dealt with the key, which is then not typed, and 0 to leave
// it to the form.
int HandleH(uint16_t key, char* text, int position, int field, int width) {
  if (key != 'h') return 0;
  gs_Handled.push_back(std::string(text) + " " + std::to_string(position) + " " +
                       std::to_string(field) + " " + std::to_string(width));
  return 1;
}

TEST_F(FormEngine, KeyFilterAndHandlerStopKeys) {
  char text[6] = "";
  gs_Handled.clear();
  FormAddField(1, 1, nullptr, 5, text, nullptr, nullptr, false, nullptr, nullptr, DropX, HandleH);
  Keys({'a', 'x', 'h', 'b', KEY_ENTER});
  EXPECT_EQ(FormRun(1), 1);
  EXPECT_STREQ(text, "ab");
  // The handler ran once, after 'a' was typed: the position counts from 1, so it is 2, in field 1
  // of width 5. Neither 'x' nor 'h' reached the text.
  EXPECT_EQ(gs_Handled, std::vector<std::string>{"a 2 1 5"});
}

TEST_F(FormEngine, TheFormTakesAtMost100Fields) {
  static char texts[FORM_FIELD_LIMIT + 1][2];
  for (int i = 0; i < FORM_FIELD_LIMIT; ++i) {
    EXPECT_EQ(FormAddSimple(1, 1, nullptr, 1, texts[i], nullptr), 0);
  }
  // The field past the limit is refused with -1, and the form with the first 100 still runs.
  EXPECT_EQ(FormAddSimple(1, 1, nullptr, 1, texts[FORM_FIELD_LIMIT], nullptr), -1);
  Keys({KEY_ESC});
  EXPECT_EQ(FormRun(1), 0);
}

}  // namespace
