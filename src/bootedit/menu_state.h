// The console state around the boot menu in memory: whether it holds unsaved changes, whether the
// boot-manager page must be drawn again in full, and how the editor draws that page.
#pragma once

#include <stdint.h>

extern uint16_t gs_MenuModified;  // the boot menu in memory has unsaved changes
extern uint16_t gs_RedrawMain;    // the page is redrawn in full before the next menu runs

// Draws the boot-manager page (the console's frame, cleared first); set by the frame at start-up.
// The editor calls it when it gives the page back after covering it with the partition screens.
extern void (*gs_DrawMainPage)(bool clear);
