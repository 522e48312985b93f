// The record of the host's failed writes.
#include "host/write_failures.h"

namespace {

bool gs_WriteFailed;

}  // namespace

void NoteWriteFailure() {
  gs_WriteFailed = true;
}

bool WriteFailed() {
  return gs_WriteFailed;
}

void ForgetWriteFailures() {
  gs_WriteFailed = false;
}

int StatusAfterWrites(int status) {
  return gs_WriteFailed ? EXIT_WRITE_FAILED : status;
}
