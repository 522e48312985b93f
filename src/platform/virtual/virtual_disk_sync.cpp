// Making the virtual drives' writes durable: a write reaches the drive's write-behind run or the
// host's page cache, a sync (the run written out, then fdatasync) the file or device itself. A
// failed sync is remembered, since the system reports a lost write only once.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/pc.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_disk_internal.h"

namespace vpc {
namespace {

constexpr uint8_t BAD_COMMAND = 0x01;
constexpr uint8_t WRITE_FAULT = 0xCC;

int DataSync(const VirtualDrive& d) {
  if (d.syncFault != 0) {
    errno = d.syncFault;
    return -1;
  }
  int result;
  do {
    result = fdatasync(d.fd);
  } while (result != 0 && errno == EINTR);
  return result;
}

uint8_t Sync(VirtualDrive& d) {
  if (!d.written) return 0;
  d.written = false;
  SettleWrites(d);
  bool lost = d.writeBehindFailed;
  d.writeBehindFailed = false;
  if (DataSync(d) == 0) return lost ? WRITE_FAULT : 0;
  if (d.syncFailure.empty()) {
    d.syncFailure = "the writes to " + d.path +
                    " may not have reached it: syncing it failed: " + std::strerror(errno);
  }
  return WRITE_FAULT;
}

}  // namespace

uint8_t SyncDrive(uint8_t drive) {
  VirtualDrive* d = FindDrive(drive);
  return d == nullptr ? BAD_COMMAND : Sync(*d);
}

bool SyncDrives() {
  bool synced = true;
  for (VirtualDrive* d : AllDrives()) synced &= Sync(*d) == 0;
  return synced;
}

void ReleaseCaches() {
  for (VirtualDrive* d : AllDrives()) {
    SettleWrites(*d);
    ForgetReads(*d);
  }
}

std::vector<std::string> SyncFailures() {
  std::vector<std::string> failures;
  for (const VirtualDrive* d : AllDrives()) {
    if (!d->syncFailure.empty()) failures.push_back(d->syncFailure);
  }
  return failures;
}

bool FailSyncs(uint8_t drive, int error) {
  VirtualDrive* d = FindDrive(drive);
  if (d == nullptr) return false;
  d->syncFault = error;
  return true;
}

}  // namespace vpc

// The seam's flush: in the virtual PC a written drive is synced to its file.
uint8_t FlushDisk(uint8_t drive) {
  return vpc::SyncDrive(drive);
}
