/*
 * Counts nested holds, so that the installed control is called only when the outermost one begins
 * and ends.
 */
#include "disk/write_hold.h"

const HoldControl* gs_WriteHoldControl;

namespace {

NestedHold gs_WriteHolds;

}  // namespace

void NestedHold::Begin(const HoldControl* control) {
  if (depth_++ == 0 && control != nullptr) control->hold();
}

// An End without a Begin is ignored, which keeps the depth from going below 0.
void NestedHold::End(const HoldControl* control) {
  if (depth_ > 0 && --depth_ == 0 && control != nullptr) control->release();
}

void HoldDriveWrites() {
  gs_WriteHolds.Begin(gs_WriteHoldControl);
}

void ReleaseDriveWrites() {
  gs_WriteHolds.End(gs_WriteHoldControl);
}
