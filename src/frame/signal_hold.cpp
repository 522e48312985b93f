#include "frame/signal_hold.h"

#include <pthread.h>
#include <signal.h>

#include "disk/write_hold.h"
#include "platform/host_drives.h"

namespace {

constexpr int HELD_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// The mask before the hold began: signals that were blocked then stay blocked after it.
sigset_t gs_MaskBefore;

// The drives' threads block every signal: a signal sent to the process waits for this thread.
void BlockSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : HELD_SIGNALS) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &gs_MaskBefore);
}

// A signal that waited is delivered as the mask is put back, before pthread_sigmask returns.
void SyncAndUnblockSignals() {
  HostSyncDrives();
  pthread_sigmask(SIG_SETMASK, &gs_MaskBefore, nullptr);
}

const HoldControl SIGNAL_HOLD = {BlockSignals, SyncAndUnblockSignals};

}  // namespace

void InstallSignalHold() {
  gs_WriteHoldControl = &SIGNAL_HOLD;
}
