// Writes of the host that failed: a screenshot that could not be written, a drive whose writes
// could not be synced. The run goes on, and its exit status says so at the end.
#pragma once

// Exit status of a run in which a write of the host failed, whatever its status would have been.
constexpr int EXIT_WRITE_FAILED = 4;

void NoteWriteFailure();
bool WriteFailed();
void ForgetWriteFailures();  // for a new run in the same process

// status, or EXIT_WRITE_FAILED after a failed write.
int StatusAfterWrites(int status);
