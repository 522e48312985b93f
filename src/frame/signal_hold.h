// The console's control of the drive write holds: hang-up, interrupt, quit and termination are
// blocked while an operation writes the drives, and when its last write is done the drives are
// synced and the signals unblocked, so that one that arrived meanwhile ends the program (as it
// would have) with everything written on the drives. Other signals are left alone.
#pragma once

// Installs the control behind HoldDriveWrites and ReleaseDriveWrites.
void InstallSignalHold();
