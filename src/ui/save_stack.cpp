#include "ui/save_stack.h"

#include "ui/console_output.h"
#include "ui/limit_report.h"

namespace {

alignas(uint16_t) uint8_t gs_SaveArea[BUFFER_SIZE];
uint16_t gs_SaveTable[LIMIT_PUSH_TIMES];
uint16_t gs_SaveDepth;

// Saves refused while d blocks were saved, not yet restored or dropped: gs_Refused[d].
uint16_t gs_Refused[LIMIT_PUSH_TIMES];

// Set while a limit of the stack is being reported: the report's own box may meet the same
// limit, and that is not reported again.
bool gs_ReportingLimit;

void ReportLimit(bool bug, const char* text) {
  if (gs_ReportingLimit) return;
  gs_ReportingLimit = true;
  if (bug) {
    ReportBug(text);
  } else {
    ReportLimitError(text);
  }
  gs_ReportingLimit = false;
}

uint16_t RegionBytes(int left, int top, int right, int bottom) {
  return static_cast<uint16_t>((right - left + 1) * (bottom - top + 1) * 2);
}

// Takes back the latest save: true when it holds a block, false when it had been refused.
bool TakeLatestSave() {
  if (gs_Refused[gs_SaveDepth] > 0) {
    --gs_Refused[gs_SaveDepth];
    return false;
  }
  return true;
}

}  // namespace

uint8_t* PushBuffer(uint16_t size) {
  uint16_t top = gs_SaveTable[gs_SaveDepth];
  uint32_t end = static_cast<uint32_t>(top) + size;
  if (end > BUFFER_SIZE) {
    ReportLimit(true, "BUFFER_SIZE is not enough!\nPlease press ctrl-c to terminate");
    return nullptr;
  }
  if (gs_SaveDepth + 1 >= LIMIT_PUSH_TIMES) {
    ReportLimit(false, "LIMIT_PUSH_TIMES is not enough!");
    return nullptr;
  }
  ++gs_SaveDepth;
  gs_SaveTable[gs_SaveDepth] = static_cast<uint16_t>(end);
  gs_Refused[gs_SaveDepth] = 0;
  return gs_SaveArea + top;
}

uint8_t* PopBuffer() {
  if (gs_SaveDepth == 0) {
    ReportBug("PopBuffer() be called too much!\nPlease press ctrl-c to terminate");
    return nullptr;
  }
  --gs_SaveDepth;
  return gs_SaveArea + gs_SaveTable[gs_SaveDepth];
}

bool SaveRegion(int left, int top, int right, int bottom) {
  uint8_t* block = PushBuffer(RegionBytes(left, top, right, bottom));
  if (block == nullptr) {
    ++gs_Refused[gs_SaveDepth];
    return false;
  }
  SaveRect(left, top, right, bottom, block);
  return true;
}

void RestoreRegion(int left, int top, int right, int bottom) {
  if (!TakeLatestSave()) return;
  if (uint8_t* block = PopBuffer()) {
    RestoreRect(left, top, right, bottom, block);
  }
}

void DropRegion() {
  if (TakeLatestSave()) PopBuffer();
}

uint16_t SaveDepth() {
  return gs_SaveDepth;
}
