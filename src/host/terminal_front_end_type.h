// Whether a terminal can show the screen, asked of terminfo before curses takes the terminal.
#pragma once

#include <string>

// True when terminfo knows the type term and such a terminal can place the cursor; false with a
// message otherwise.
bool CanShowScreen(const char* term, std::string& message);
