// A screen that shows every way the screen draws: the BIOS font with its box characters and
// shades joining the row below, Big5 text, a vertical line joining the row below, the 16
// colours and the cursor bar. Freestanding: the boot-time kernel draws the same screen.
#pragma once

// Enters the graphics screen and draws the test screen; the cursor bar is left on.
void DrawTestScreen();
