// Locks on the virtual PC's image files, taken the way QEMU takes them, so that neither program
// writes an image that the other one (or a second console) has open.
//
// Each program that opens an image states what it does with it through open file description
// locks, shared (read) locks of one byte each: byte 100 + i says "I hold permission i", byte
// 200 + i says "I do not let others have permission i". The permissions are numbered 0 for a
// consistent read, 1 for writing, 2 for writing unchanged data and 3 for resizing. QEMU's
// writable drive locks 100, 101 and 201; its read-only drive 100 and 201: a drive of either kind
// reads the image and lets no one else write it. A drive here locks the same bytes.
//
// Before it goes on, a drive asks (F_OFD_GETLK with a write lock, which any lock of another
// open file description on the byte stands against) whether another holds 200 + i for a
// permission it wants, or 100 + i for one it does not share. It asks after taking its own locks,
// as QEMU does: two programs that open the image at once then both see the other and neither
// goes on, where asking first would let both through.
//
// The locks belong to the drive's open file description: a second descriptor of the same file
// (the one for direct reads) neither holds nor drops them, and they go when d.fd is closed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/virtual/virtual_disk_internal.h"

namespace vpc {
namespace {

constexpr off_t HOLDS = 100;     // 100 + i: holds permission i
constexpr off_t UNSHARED = 200;  // 200 + i: shares permission i with no one
constexpr off_t CONSISTENT_READ = 0;
constexpr off_t WRITE = 1;

struct flock ByteLock(short type, off_t byte) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return lock;
}

// Errors of a file system (or kernel) that keeps no such locks, which leave the image unlocked.
bool LocksUnsupported(int error) {
  return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP;
}

enum class Probe { FREE, HELD, FAILED };

// Whether another open file description holds a lock on the byte.
Probe Held(int fd, off_t byte) {
  struct flock lock = ByteLock(F_WRLCK, byte);
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return Probe::FAILED;
  return lock.l_type == F_UNLCK ? Probe::FREE : Probe::HELD;
}

}  // namespace

bool LockImage(VirtualDrive& d, std::string& message) {
  // Every drive reads and shares writing with no one; a writable one also writes.
  off_t mine[3] = {HOLDS + CONSISTENT_READ, UNSHARED + WRITE, HOLDS + WRITE};
  int count = d.readOnly ? 2 : 3;
  for (int n = 0; n < count; ++n) {
    struct flock lock = ByteLock(F_RDLCK, mine[n]);
    if (fcntl(d.fd, F_OFD_SETLK, &lock) == 0) continue;
    if (LocksUnsupported(errno)) {
      d.unlockedReason = std::strerror(errno);
      return true;
    }
    // Only a write lock of another program stands against a shared one.
    message = errno == EAGAIN || errno == EACCES
                  ? d.path + " is in use by another program (it holds a write lock)"
                  : "cannot lock " + d.path + ": " + std::strerror(errno);
    return false;
  }
  const struct {
    off_t byte;
    bool asked;
    const char* reason;
  } checks[] = {
      {UNSHARED + CONSISTENT_READ, true, "it lets no other program read it"},
      {UNSHARED + WRITE, !d.readOnly, "it holds a write lock"},
      {HOLDS + WRITE, true, "it has the file open for writing"},
  };
  for (const auto& check : checks) {
    if (!check.asked) continue;
    Probe probe = Held(d.fd, check.byte);
    if (probe == Probe::FAILED && LocksUnsupported(errno)) {
      d.unlockedReason = std::strerror(errno);
      return true;
    }
    if (probe == Probe::FAILED) {
      message = "cannot test the locks of " + d.path + ": " + std::strerror(errno);
      return false;
    }
    if (probe == Probe::HELD) {
      message = d.path + " is in use by another program (" + check.reason + ")";
      return false;
    }
  }
  return true;
}

}  // namespace vpc
