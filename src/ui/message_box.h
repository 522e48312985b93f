// The one message box of the console, in the middle of the screen: short messages and yes/no
// questions, and the "Found Bug" report of a broken internal limit.
#pragma once

// Box kinds, in the order of their table.
enum BoxKind {
  BOX_WARNING,
  BOX_INFO,
  BOX_ERROR,
  BOX_ATTENTION,
  BOX_DIALOGUE,
  BOX_FOUND_BUG,
};

// Saves the screen under the box, draws it with up to two lines of text, waits for one key and
// puts the screen back; returns the key. A null title draws the box without a title bar; a null
// bottom line is the "press any key" line.
int MessageBox(const char* title, const char* text, const char* bottom, bool bell);

int WarningBox(const char* text, const char* bottom = nullptr);
int InfoBox(const char* text, const char* bottom = nullptr);
int ErrorBox(const char* text, const char* bottom = nullptr);
int AttentionBox(const char* text, const char* bottom = nullptr);
int DialogueBox(const char* text, const char* bottom = nullptr);

// Reports a broken internal limit and ends the program through the Ctrl-Break path; where
// Ctrl-Break is ignored at the moment, the program goes on. Returns 0.
int FoundBug(const char* text);

// Asks in the box of kind until Y or N (either case) is pressed: 1 for yes, 0 for no.
int AskYesNo(BoxKind kind, const char* text);
