// The program's entry once the host has set up the virtual PC: takes the program's own
// arguments (argv[0] is the program name) and returns the process exit status.
#pragma once

int ProgramMain(int argc, char** argv);
