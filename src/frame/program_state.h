// Program-wide state of the console's frame.
#pragma once

#include <cstdint>

#include "bootedit/menu_state.h"  // gs_MenuModified, gs_RedrawMain
#include "ui/expert_mode.h"       // gs_ExpertMode

enum Screen : uint16_t {
  SCREEN_MAIN = 1,
  SCREEN_EDIT = 2,
  SCREEN_ADVANCED = 3,
  SCREEN_PARTITIONS = 4,
};

extern uint16_t gs_CurScreen;
extern uint16_t gs_PrevScreen;

void SetScreen(uint16_t id);
