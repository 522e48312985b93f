// The console's boot-manager page and its three command menus.
#pragma once

// The whole page: frame, title, entry numbers, headings, message line label and expert mark.
void DrawMainScreen(bool clear);
void DrawExpertMark();
void DrawTitleLine();  // row 25

// Each runs its menu once from the given item and carries out the command: the item on which
// the bar stands the next time, or -1 to leave the program (main menu only).
int MainMenu(int cursor);
int EditMenu(int cursor);
int AdvancedMenu(int cursor);

// Clears the command menu area of the right panel.
void ClearMenuArea();
