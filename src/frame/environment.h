// The environment the console works in: the critical-error and Ctrl-Break hooks, the resident
// disk swap filter kept off while the program works on the raw disks, the screen and the drives,
// and the temporary DOS shell behind F5.
#pragma once

#include <cstdint>

// 0, or -1 when the drive table cannot be allocated (the error has been shown).
int InitEnvironment();
void CleanupEnvironment();

// What a Ctrl-Break does: run the normal exit path, or nothing.
void SetBreakExit();
void SetBreakIgnore();

// The F5 action: asks, then runs the command interpreter (COMSPEC, else SHELL) and rebuilds the
// console. The interpreter's exit status, -1 when none could be run (an error box says so) or its
// status is unknown, 0 when declined.
int DosShell();

// The host's front end steps aside while the interpreter has the terminal.
struct ShellHooks {
  void (*leave)();
  void (*back)();
};
extern const ShellHooks* gs_ShellHooks;
