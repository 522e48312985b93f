// A small program for the tests of the live front ends, run through the console's own host: the
// test screen with a menu of three items below its box. "Bell" rings the bell, "Quit" (or
// Escape) ends it with "probe ended" on standard output; F5 opens the DOS shell and Ctrl-C takes
// the console's Ctrl-Break way out, as in the console.
//
// With the program option /keys it shows, instead of the menu, the BIOS keystroke words it reads
// (the count so far and the last four, in hex) and the BIOS tick count when the last came, until
// it reads a "q".
//
// It writes a line on standard error as it starts, while the front end has the screen.
//
// With /idle it waits for a key twice, the spinner turning, and then writes on standard output
// how often the front end woke and drew a picture, per second, between the two keys.
#include <cstdio>
#include <cstring>

#include "bios/keyboard.h"
#include "frame/environment.h"
#include "host/console_host.h"
#include "host/front_end_waits.h"
#include "platform/virtual/virtual_clock.h"
#include "screen/text_screen.h"
#include "support/shared_menu.h"
#include "support/test_screen.h"
#include "ui/console_input.h"
#include "ui/console_output.h"

namespace {

enum ProbeItem { ITEM_BELL = 1, ITEM_NOTHING, ITEM_QUIT };
constexpr int SHOWN_KEYSTROKES = 4;

void ShellHotKey() {
  DosShell();
}

void RunMenu() {
  int choice = ITEM_BELL;
  while (choice != ITEM_QUIT && choice != -1) {
    gs_Menu.AddItem(30, 17, " Bell    ", true);
    gs_Menu.AddItem(30, 18, " Nothing ", true);
    gs_Menu.AddItem(30, 19, " Quit    ", true);
    int chosen = gs_Menu.Run(choice);
    if (chosen == ITEM_BELL) Beep();
    if (chosen != 0) choice = chosen;
  }
}

void ShowKeystrokes() {
  uint16_t last[SHOWN_KEYSTROKES] = {};
  int count = 0;
  for (;;) {
    char line[64];
    int length =
        std::snprintf(line, sizeof line,
                      "ticks %u, keys %d:", static_cast<unsigned>(vpc::BiosTickCount()), count);
    for (int i = count < SHOWN_KEYSTROKES ? count : SHOWN_KEYSTROKES; i > 0; --i) {
      length += std::snprintf(line + length, sizeof line - length, " %04X",
                              last[(count - i) % SHOWN_KEYSTROKES]);
    }
    SetColor(0x1F);
    ClearArea(2, 20, 77, 20);
    PutString(line);
    uint16_t keystroke = BiosGetKey();
    last[count % SHOWN_KEYSTROKES] = keystroke;
    ++count;
    if ((keystroke & 0xFF) == 'q') return;
  }
}

void MeasureIdling() {
  SetCursor(0);
  GetKey();
  LiveActivity before = LiveFrontEndActivity();
  uint64_t started = MonotonicMicroseconds();
  GetKey();
  double seconds = static_cast<double>(MonotonicMicroseconds() - started) / 1e6;
  const LiveActivity& after = LiveFrontEndActivity();
  ScreenStop();
  std::printf("idle %.1f s: %.1f turns a second, %.1f redraws a second\n", seconds,
              static_cast<double>(after.turns - before.turns) / seconds,
              static_cast<double>(after.redraws - before.redraws) / seconds);
}

int ProbeMain(int argc, char** argv) {
  std::fprintf(stderr, "probe: a line on standard error\n");
  SetBreakExit();
  ScreenStart();
  DrawTestScreen();
  SetHotKey(KEY_F5, ShellHotKey, true);
  if (argc > 1 && std::strcmp(argv[1], "/idle") == 0) {
    MeasureIdling();
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "/keys") == 0) {
    ShowKeystrokes();
  } else {
    RunMenu();
  }
  ScreenStop();
  std::printf("probe ended\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return RunConsoleHost(argc, argv, ProbeMain);
}
