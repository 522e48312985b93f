/*
 * Holds the program-wide expert mode switch, zero at program start.
 */
#include "ui/expert_mode.h"

uint16_t gs_ExpertMode;
