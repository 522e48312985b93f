// The console's host process: the host options set up the virtual PC and choose the front end,
// then the program runs with its own options on that PC.
#pragma once

using ProgramEntry = int (*)(int argc, char** argv);

// Exit status of a bad host option, key script or front end, or a drive that cannot be opened.
constexpr int EXIT_BAD_HOST_SETUP = 2;

// Runs program (argv[0] is the program name, then the program options) and returns the process
// exit status: the program's, EXIT_BAD_HOST_SETUP when it could not start, or EXIT_WRITE_FAILED
// (host/write_failures.h) when a screenshot or a drive's sync failed. A program that ends through
// exit() gets the same end: the drives synced, failures reported, the status changed.
int RunConsoleHost(int argc, char** argv, ProgramEntry program);
