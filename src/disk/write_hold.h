// Keeping the signals that end the console (hang-up, interrupt, quit, termination) from cutting
// an operation's drive writes in half: the operation holds them from before its first write to
// after its last one, and a signal that arrives meanwhile takes its course only once the writes
// are on the drives. The nesting itself serves other holds too (the save's Ctrl-Break hold).
#pragma once

// What a hold does, installed by the program's environment; null: nothing. hold() as the first
// of nested holds begins, release() as the last ends.
struct HoldControl {
  void (*hold)();
  void (*release)();
};

// Holds that nest: from the first Begin to its matching End, so an operation made of others
// holds through all of theirs.
class NestedHold {
 public:
  void Begin(const HoldControl* control);
  void End(const HoldControl* control);

 private:
  int depth_ = 0;
};

// For the drive writes: hold() blocks the signals, release() makes the drives' writes durable,
// then lets a signal that waited take its course. A hold never spans a wait for a key: the user
// could not end the program meanwhile.
extern const HoldControl* gs_WriteHoldControl;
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
