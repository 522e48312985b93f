/*
 * Prints the command-line help and draws the start-up panel, with the wording looked up by text
 * ID. ShowHelp returns at once, while ShowAbout holds the panel until a key is pressed.
 */
#include "frame/help_about.h"

#include "screen/text_screen.h"
#include "text/texts.h"
#include "ui/console_input.h"
#include "ui/console_output.h"
#include "ui/panels.h"

const char* const VERSION_TEXT = "2000-3v";

void ShowHelp() {
  SetColor(0x1E);
  c_printf(Text(FRAME_HELP_WARNING_FORMAT), Text(FRAME_HELP_WARNING));
  SetColor(0x07);
  c_printf(Text(FRAME_HELP_ABOUT));
  c_printf(Text(FRAME_HELP_USAGE));
  c_printf(Text(FRAME_HELP_QUIET));
  c_printf(Text(FRAME_HELP_MBR));
  c_printf(Text(FRAME_HELP_UNDO));
  c_printf(Text(FRAME_HELP_HELP));
  c_printf(Text(FRAME_HELP_README), VERSION_TEXT);
}

void ShowAbout() {
  // The text below uses rows 10, 12, 13, 15 and 16 and so leaves the divider rows 11 and 14 free.
  static const int DIVIDERS[] = {11, 14, 0};
  DrawFrame(11, 9, 69, 17, DIVIDERS);
  PrintCentered(10, Text(FRAME_ABOUT_TITLE));
  c_printf_at(13, 12, Text(FRAME_ABOUT_FREE));
  SetColor(0x1E);
  c_printf_at(13, 13, Text(FRAME_ABOUT_BACKUP));
  SetColor(0x1F);
  c_printf_at(13, 15, Text(FRAME_ABOUT_SHELL));
  c_printf_at(13, 16, Text(FRAME_ABOUT_ANY_KEY));
  GetKey();
}
