// The environment the console works in: the critical-error and Ctrl-Break hooks, the resident
// disk swap filter kept off while the program works on the raw disks, the screen and the drives,
// and the temporary DOS shell behind F5.
#pragma once

#include <cstdint>

// The swap filter found at start-up: 1 resident and on (only then is it switched), 0 resident
// and off, -1 none.
extern int16_t gs_SwapFilter;

// 0, or -1 when the drive table cannot be allocated (the error has been shown).
int InitEnvironment();
void CleanupEnvironment();

// What a Ctrl-Break does: run the normal exit path, or nothing.
void SetBreakExit();
void SetBreakIgnore();

void SwapFilterSet(uint8_t state);
int SwapFilterEnterDos();  // the state before, 0 without a switched filter
void SwapFilterLeaveDos(int saved);

// The F5 action: asks, then runs the command interpreter (COMSPEC, else SHELL) and rebuilds the
// console. The interpreter's exit status, -1 when none could be run, 0 when declined.
int DosShell();

// The host's front end steps aside while the interpreter has the terminal.
struct ShellHooks {
  void (*leave)();
  void (*back)();
};
extern const ShellHooks* gs_ShellHooks;
