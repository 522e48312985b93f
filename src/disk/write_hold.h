// Keeping the signals that end the console (hang-up, interrupt, quit, termination) from cutting
// an operation's drive writes in half: the operation holds them from before its first write to
// after its last one, and a signal that arrives meanwhile takes its course only once the writes
// are on the drives.
#pragma once

// What a hold does, installed by the program's environment; null: nothing. hold() as the first
// hold begins: the signals wait from then on. release() as the last one ends: the drives' writes
// are made durable, then a signal that waited takes its course.
struct WriteHoldControl {
  void (*hold)();
  void (*release)();
};
extern const WriteHoldControl* gs_WriteHoldControl;

// Holds nest: the signals wait from the first HoldDriveWrites to its matching ReleaseDriveWrites,
// so an operation made of others holds them through all of theirs. A hold never spans a wait for
// a key: the user could not end the program meanwhile.
void HoldDriveWrites();
void ReleaseDriveWrites();

// A hold for the scope it lives in, released on every way out of it.
class DriveWriteHold {
 public:
  DriveWriteHold() { HoldDriveWrites(); }
  ~DriveWriteHold() { ReleaseDriveWrites(); }
  DriveWriteHold(const DriveWriteHold&) = delete;
  DriveWriteHold& operator=(const DriveWriteHold&) = delete;
};
