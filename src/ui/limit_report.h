// How the printing and the save stack report a broken internal limit. The message box that
// shows such a report prints and saves the screen through them, so it installs its boxes here
// and they reach it through this hook.
#pragma once

struct LimitReport {
  int (*bug)(const char* text);    // the "Found Bug" report, which ends the program
  int (*error)(const char* text);  // an error box
};
extern const LimitReport* gs_LimitReport;  // installed by the message box; null: none

// Through gs_LimitReport; nothing is shown while none is installed.
void ReportBug(const char* text);
void ReportLimitError(const char* text);
