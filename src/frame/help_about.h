// The command-line help and the about panel shown when the console starts.
#pragma once

extern const char* const VERSION_TEXT;  // "2000-3v"

// Prints the help lines at the cursor, each in its colour.
void ShowHelp();
// Draws the about panel over the screen and waits for one key.
void ShowAbout();
