// Expert mode: program-wide, switched from the main screen and from the partition tool; it
// widens what the partition tool offers.
#pragma once

#include <stdint.h>

extern uint16_t gs_ExpertMode;
