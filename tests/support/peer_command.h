// Running a peer (sfdisk, mkfs.fat, mtools, fsck.fat) on the images of attached drives. The peer
// is another program: what a drive holds back is on its file first, and the drive reads the
// file afresh after, as the virtual PC does when it waits for a key or leaves for a shell.
#pragma once

#include <string>

// The command's standard output and its exit status (as pclose gives it).
std::string RunPeer(const std::string& command, int* status);
