/*
 * Defines the console's shared menu state; all three start out zero.
 */
#include "bootedit/menu_state.h"

uint16_t gs_MenuModified;
uint16_t gs_RedrawMain;
void (*gs_DrawMainPage)(bool clear);
