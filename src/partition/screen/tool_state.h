// What the partition tool remembers between its calls, for the files that make up the tool.
#pragma once

#include <stdint.h>

struct ToolState {
  int lastDisk = 1;              // the disk last chosen: a hard disk's number, 0 the floppy
  int firstRow = 0;              // the list view: the first record shown (0-based)
  int cursor = 0;                // the list view: the bar's row within the view (1-based, 0 none)
  int partitionMenuItem = 1;     // the bar of the partition menu
  int toolsMenuItem = 1;         // the bar of the tools menu
  uint16_t lastListKey = 0;      // the key that ended the list view
  uint32_t toldBeyondTable = 0;  // bit n - 1: hard disk n was told of its space past 2 TiB
};

extern ToolState gs_Tool;

// Clears a rectangle given in the 1-based columns and rows of the console's printing.
void ClearCells(int left, int top, int right, int bottom);
