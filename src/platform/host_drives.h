// What the host knows of the files behind the BIOS drives, for the console's own file layer: a
// file it is asked to write must never be a drive, and an UNDO file names the disk it was made
// on; the host's sync of every drive, for the end of a run of writes; and telling the host's
// system of a partition table written to a drive that is one of its devices. Host-only: the
// boot-time kernel has no files. The virtual PC implements it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

// The BIOS number of the drive that is the file or device st describes (the same device and
// inode, or the same block device through another node), or -1.
int HostDriveOfFile(const struct stat& st);

// The name the drive's file or device was opened by; empty for no such drive.
std::string HostDriveName(uint8_t drive);

// The drive's size in sectors as its file or device has it (which may lie past what the BIOS
// geometry reaches); 0 for no such drive.
uint64_t HostDriveSectors(uint8_t drive);

// Makes what was written to every drive so far durable on its file or device: false when a
// sync failed (the host reports such a failure at the end of the run).
bool HostSyncDrives();

// What became of HostRereadPartitions.
constexpr int HOST_TABLE_IMAGE = 0;    // the drive is an image file (or no drive): nothing to tell
constexpr int HOST_TABLE_REREAD = 1;   // the system read the new table
constexpr int HOST_TABLE_UPDATED = 2;  // its partitions were changed one by one to the table's
constexpr int HOST_TABLE_FAILED = 3;   // its view of the device's partitions stays another one

// After the drive's partition table was written: syncs the drive and, for a block device, has
// the host's system read the table again, or, where it refuses (a partition is in use), brings
// its partitions to the table's one at a time. The result says whether the system's partitions
// now are the table's.
int HostRereadPartitions(uint8_t drive);
