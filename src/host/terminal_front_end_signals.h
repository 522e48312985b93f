// What becomes of the terminal when a signal ends the process while the terminal front end has
// it: the terminal gets back the modes it had (cooked input, echo), the normal screen, a visible
// cursor and plain attributes, the held output and error lines are written out, and then the
// signal takes its course (its previous handler, or the default action: the process ends with
// the signal, status 128 + its number to a shell). A signal that was ignored stays ignored.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>

#include "host/terminal_front_end_output.h"

struct TerminalRescue {
  int terminalFd = -1;                      // where the terminal's output goes
  termios modes = {};                       // the terminal's modes before curses changed them
  char restore[256] = {};                   // what puts the terminal's screen right again
  volatile sig_atomic_t restoreLength = 0;  // 0 until curses knows the terminal
  HeldOutput* held[2] = {};                 // held output, written out after the restore
};

// Sets rescue's restore sequence for the terminal type curses is set up for: the normal screen,
// normal keypad, visible cursor, plain attributes. Call once newterm has run.
void SetRestoreSequence(TerminalRescue* rescue);

// From now until ReleaseFatalSignals, the fatal signals rescue the terminal as rescue says;
// rescue must stay valid until then. Call before newterm, so that curses keeps its own handlers
// of SIGINT and SIGTERM to itself. Set owned false while another program (the DOS shell) has
// the terminal: the signals then leave it as it is.
void CatchFatalSignals(TerminalRescue* rescue);
void SetTerminalOwned(bool owned);
void ReleaseFatalSignals();
