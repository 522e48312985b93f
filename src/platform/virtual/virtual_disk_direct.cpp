// Direct reads of the virtual PC's drives: verifies read the medium itself (O_DIRECT), never a
// copy of it in the host's page cache, so that a sector that cannot be read fails its verify.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_disk_internal.h"
#include "platform/virtual/virtual_state.h"

namespace vpc {
namespace {

// What direct reads of fd need aligned (file offset, length and memory), 0 when it takes none.
// Kernels before 6.1 do not say for files: a page suits every file system that takes them.
uint32_t DirectAlignment(int fd, bool device) {
  struct statx sx;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &sx) == 0 && (sx.stx_mask & STATX_DIOALIGN)) {
    return std::max(sx.stx_dio_offset_align, sx.stx_dio_mem_align);
  }
  int logical = 0;
  if (device) return ioctl(fd, BLKSSZGET, &logical) == 0 ? static_cast<uint32_t>(logical) : 0;
  return DIRECT_ALIGN_LIMIT;
}

bool IsPowerOfTwo(uint32_t n) {
  return n != 0 && (n & (n - 1)) == 0;
}

}  // namespace

void OpenDirectReads(VirtualDrive& d) {
  uint32_t align = DirectAlignment(d.fd, d.blockDevice != 0);
  // Alignments beyond the limit are refused: the direct read buffer has no more.
  if (!IsPowerOfTwo(align) || align > DIRECT_ALIGN_LIMIT) return;
  // Through the open descriptor the same file is reached whatever became of its name since.
  std::string self = "/proc/self/fd/" + std::to_string(d.fd);
  int fd = open(self.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
  if (fd < 0) fd = open(d.path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_dev != d.device || st.st_ino != d.inode) {
    close(fd);
    return;
  }
  d.directFd = fd;
  d.directAlign = align;
}

int64_t DirectRead(VirtualDrive& d, uint64_t offset, uint32_t bytes) {
  uint64_t first = offset / d.directAlign * d.directAlign;
  uint64_t end = (offset + bytes + d.directAlign - 1) / d.directAlign * d.directAlign;
  uint64_t at = first;
  while (at < end) {
    ssize_t n = pread(d.directFd, gs_Pc.drives.directBuffer + (at - first), end - at,
                      static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EINVAL && at == first) {
      // The file system takes no direct reads after all: verifies read through the cache.
      close(d.directFd);
      d.directFd = -1;
      return -1;
    }
    if (n <= 0) break;
    at += static_cast<uint64_t>(n);
  }
  return at <= offset ? 0 : static_cast<int64_t>(std::min<uint64_t>(at - offset, bytes));
}

}  // namespace vpc
