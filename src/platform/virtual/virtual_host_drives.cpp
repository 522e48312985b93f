// The host's facts about the virtual PC's drives, as the console's file layer asks for them.
#include "platform/host_drives.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_disk_internal.h"

int HostDriveOfFile(const struct stat& st) {
  return vpc::DriveOfFile(st);
}

std::string HostDriveName(uint8_t drive) {
  const vpc::VirtualDrive* d = vpc::FindDrive(drive);
  return d != nullptr ? d->path : std::string();
}

uint64_t HostDriveSectors(uint8_t drive) {
  const vpc::VirtualDrive* d = vpc::FindDrive(drive);
  return d != nullptr ? d->totalSectors : 0;
}

bool HostSyncDrives() {
  return vpc::SyncDrives();
}
