#include "disk/write_hold.h"

const WriteHoldControl* gs_WriteHoldControl;

namespace {

int gs_WriteHolds;

}  // namespace

void HoldDriveWrites() {
  if (gs_WriteHolds++ == 0 && gs_WriteHoldControl != nullptr) gs_WriteHoldControl->hold();
}

void ReleaseDriveWrites() {
  if (gs_WriteHolds > 0 && --gs_WriteHolds == 0 && gs_WriteHoldControl != nullptr) {
    gs_WriteHoldControl->release();
  }
}
