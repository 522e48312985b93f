// Sizes shown in units of 1024 with two decimals, computed in floating point from sector counts.
#pragma once

constexpr int UNIT_KB = 0;
constexpr int UNIT_EB = 5;

// "KB", "MB", "GB", "TB", "PB", "EB".
extern const char UNIT_NAMES[UNIT_EB + 1][3];

// Scales value, given in the unit start (clamped to KB..EB), down by 1024 while it is above 1024
// and a larger unit exists. A value of exactly 1024 stays in its unit. *unit gets the unit's name.
double ScaleSize(double value, int start, const char** unit);

// Prints at the cursor: the label (used as a format) when given, the size of sectors 512-byte
// sectors as "1.50 GB", and with explain " (1GB = 1024MBytes)".
void PrintSize(const char* label, double sectors, bool explain);
