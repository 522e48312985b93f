/*
 * Tracks the current screen and the one before it, one step back only.
 */
#include "frame/program_state.h"

uint16_t gs_CurScreen = SCREEN_MAIN;
uint16_t gs_PrevScreen = SCREEN_MAIN;

void SetScreen(uint16_t id) {
  gs_PrevScreen = gs_CurScreen;
  gs_CurScreen = id;
}
