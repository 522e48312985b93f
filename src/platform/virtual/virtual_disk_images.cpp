// The virtual PC's drives: image files and block devices, their sizes and the geometry a BIOS
// reports for them, and what the BIOS data area and the diskette parameter table say about them.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/pc.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_disk_internal.h"
#include "platform/virtual/virtual_internal.h"
#include "platform/virtual/virtual_state.h"

namespace vpc {
namespace {

struct FloppyFormat {
  uint32_t sectors;
  uint32_t cylinders;
  uint32_t heads;
  uint32_t sectorsPerTrack;
  uint8_t type;  // the drive that reads it: 01h 360K, 02h 1.2M, 03h 720K, 04h 1.44M, 06h 2.88M
};

constexpr FloppyFormat FLOPPY_FORMATS[] = {
    {320, 40, 1, 8, 0x01},    // 160K
    {360, 40, 1, 9, 0x01},    // 180K
    {640, 40, 2, 8, 0x01},    // 320K
    {720, 40, 2, 9, 0x01},    // 360K
    {1440, 80, 2, 9, 0x03},   // 720K
    {2400, 80, 2, 15, 0x02},  // 1.2M
    {2880, 80, 2, 18, 0x04},  // 1.44M
    {3360, 80, 2, 21, 0x04},  // 1.68M DMF
    {5760, 80, 2, 36, 0x06},  // 2.88M
};

// Step rate and head unload, head load and DMA, motor off delay, bytes per sector (02h = 512),
// sectors per track, gap length, data length, format gap, format fill byte, head settle time,
// motor start time.
using DisketteBytes = uint8_t[DISKETTE_TABLE_SIZE];
constexpr DisketteBytes TABLE_360K = {0xDF, 0x02, 0x25, 0x02, 0x09, 0x2A,
                                      0xFF, 0x50, 0xF6, 0x0F, 0x08};
constexpr DisketteBytes TABLE_1200K = {0xDF, 0x02, 0x25, 0x02, 0x0F, 0x1B,
                                       0xFF, 0x54, 0xF6, 0x0F, 0x08};
constexpr DisketteBytes TABLE_1440K = {0xAF, 0x02, 0x25, 0x02, 0x12, 0x1B,
                                       0xFF, 0x6C, 0xF6, 0x0F, 0x08};
constexpr DisketteBytes TABLE_2880K = {0xAF, 0x02, 0x25, 0x02, 0x24, 0x1B,
                                       0xFF, 0x50, 0xF6, 0x0F, 0x08};

const uint8_t* DisketteTable(uint8_t floppyType) {
  switch (floppyType) {
    case 0x01:
    case 0x03:
      return TABLE_360K;
    case 0x02:
      return TABLE_1200K;
    case 0x06:
      return TABLE_2880K;
    default:
      return TABLE_1440K;
  }
}

constexpr uint64_t LBA_ASSIST_LIMIT = 1024 * 16 * 63;  // sectors that 16 heads still cover

std::string ErrnoText() {
  return std::strerror(errno);
}

// The heads of LBA-assist translation: the fewest that keep the cylinders at 1024 or below.
uint32_t LbaAssistHeads(uint64_t totalSectors) {
  for (uint32_t heads : {16u, 32u, 64u, 128u}) {
    if (totalSectors <= LBA_ASSIST_LIMIT * (heads / 16)) return heads;
  }
  return 255;
}

uint32_t ClampToDword(uint64_t value) {
  return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

// False, with a message, when the file is a drive already: two drives on one file would each
// cache and write it behind the other's back. The check comes before the open, whose exclusive
// claim on a block device would fail as if another program held it.
bool CheckNotADrive(const std::string& path, const struct stat& st, std::string& message) {
  int number = DriveOfFile(st);
  if (number < 0) return true;
  const VirtualDrive* other = FindDrive(static_cast<uint8_t>(number));
  message = path + " is already drive " + DriveName(static_cast<uint8_t>(number));
  if (other->path != path) message += " (as " + other->path + ")";
  message += ": a file or device can be one drive only";
  return false;
}

// Opens the file and finds its size in bytes; image files are locked, block devices opened
// exclusively.
bool OpenDrive(const std::string& path, bool readOnly, VirtualDrive& d, uint64_t& bytes,
               std::string& message) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    message = "cannot open " + path + ": " + ErrnoText();
    return false;
  }
  bool device = S_ISBLK(st.st_mode);
  if (!device && !S_ISREG(st.st_mode)) {
    message = path + " is neither an image file nor a block device";
    return false;
  }
  if (!CheckNotADrive(path, st, message)) return false;
  // O_EXCL without O_CREAT claims a block device for this process alone.
  int flags = O_CLOEXEC | (device ? O_EXCL : 0);
  int fd = readOnly ? -1 : open(path.c_str(), O_RDWR | flags);
  std::string readOnlyReason;
  if (fd < 0 && !readOnly && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    readOnlyReason = ErrnoText();
    readOnly = true;
  }
  if (fd < 0 && readOnly) fd = open(path.c_str(), O_RDONLY | flags);
  if (fd < 0) {
    message = errno == EBUSY ? path + " is in use (mounted, or opened by another program)"
                             : "cannot open " + path + ": " + ErrnoText();
    return false;
  }
  if (fstat(fd, &st) != 0 || (device && ioctl(fd, BLKGETSIZE64, &bytes) != 0)) {
    message = "cannot find the size of " + path + ": " + ErrnoText();
    close(fd);
    return false;
  }
  if (!device) bytes = static_cast<uint64_t>(st.st_size);
  d.path = path;
  d.fd = fd;
  d.device = st.st_dev;
  d.inode = st.st_ino;
  d.blockDevice = device ? st.st_rdev : 0;
  d.cache.hasAllSpace = device || uint64_t(st.st_blocks) * 512 >= bytes;
  d.readOnly = readOnly;
  d.readOnlyReason = readOnlyReason;
  if (!device && !LockImage(d, message)) {
    close(fd);
    return false;
  }
  OpenDirectReads(d);
  return true;
}

void CloseDrive(VirtualDrive& d) {
  SettleWrites(d);
  ForgetReads(d);
  close(d.fd);
  if (d.directFd >= 0) close(d.directFd);
}

bool CheckSectors(const std::string& path, uint64_t bytes, std::string& message) {
  if (bytes == 0) {
    message = path + " is empty (0 bytes): a drive needs at least one 512-byte sector";
    return false;
  }
  if (bytes % DISK_SECTOR_SIZE != 0) {
    message =
        path + " is " + std::to_string(bytes) + " bytes, not a whole number of 512-byte sectors";
    return false;
  }
  return true;
}

FarPtr DisketteTableAddress(int slot) {
  return MakeFar(DISKETTE_TABLE_SEGMENT,
                 static_cast<uint16_t>(DISKETTE_TABLE_OFFSET + slot * DISKETTE_TABLE_SIZE));
}

void WriteDisketteTable(int slot, uint8_t floppyType, uint32_t sectorsPerTrack) {
  const uint8_t* bytes = DisketteTable(floppyType);
  FarPtr at = DisketteTableAddress(slot);
  for (int i = 0; i < DISKETTE_TABLE_SIZE; ++i) FarPoke8(FarAdd(at, i), bytes[i]);
  FarPoke8(FarAdd(at, 4), static_cast<uint8_t>(sectorsPerTrack));
}

constexpr FarPtr BDA_EQUIPMENT = {0x0010, 0x0040};
constexpr FarPtr BDA_HARD_DISKS = {0x0075, 0x0040};

// The BIOS data area's drive counts and the diskette tables: slot 0 is the one INT 1Eh points
// at (set up for the first floppy), slot 1 + n the one function 08h returns for floppy n.
void PublishDrives() {
  uint16_t equipment = FarPeek16(BDA_EQUIPMENT) & ~0x00C1;
  if (!gs_Pc.drives.floppies.empty()) equipment |= 0x0001 | (gs_Pc.drives.floppies.size() - 1) << 6;
  FarPoke16(BDA_EQUIPMENT, equipment);
  FarPoke8(BDA_HARD_DISKS, static_cast<uint8_t>(gs_Pc.drives.hardDisks.size()));
  if (gs_Pc.drives.floppies.empty()) {
    WriteDisketteTable(0, 0x04, 18);
  } else {
    WriteDisketteTable(0, gs_Pc.drives.floppies[0].floppyType,
                       gs_Pc.drives.floppies[0].sectorsPerTrack);
  }
  for (size_t n = 0; n < gs_Pc.drives.floppies.size(); ++n) {
    WriteDisketteTable(static_cast<int>(n + 1), gs_Pc.drives.floppies[n].floppyType,
                       gs_Pc.drives.floppies[n].sectorsPerTrack);
  }
}

}  // namespace

FarPtr FloppyTableAddress(int floppy) {
  return DisketteTableAddress(floppy + 1);
}

VirtualDrive* FindDrive(uint8_t number) {
  if (number >= 0x80) {
    size_t n = number - 0x80u;
    return n < gs_Pc.drives.hardDisks.size() ? &gs_Pc.drives.hardDisks[n] : nullptr;
  }
  return number < gs_Pc.drives.floppies.size() ? &gs_Pc.drives.floppies[number] : nullptr;
}

int FloppyCount() {
  return static_cast<int>(gs_Pc.drives.floppies.size());
}
int HardDiskCount() {
  return static_cast<int>(gs_Pc.drives.hardDisks.size());
}

std::vector<VirtualDrive*> AllDrives() {
  std::vector<VirtualDrive*> drives;
  for (auto* list : {&gs_Pc.drives.floppies, &gs_Pc.drives.hardDisks}) {
    for (VirtualDrive& d : *list) drives.push_back(&d);
  }
  return drives;
}

bool AddHardDisk(const std::string& path, const DiskOptions& options, std::string& message) {
  if (gs_Pc.drives.hardDisks.size() == MAX_HARD_DISKS) {
    message = "cannot add " + path + ": the BIOS numbers at most 128 hard disks";
    return false;
  }
  bool given = options.cylinders != 0 || options.heads != 0 || options.sectorsPerTrack != 0;
  if (given && (options.cylinders == 0 || options.heads == 0 || options.heads > 255 ||
                options.sectorsPerTrack == 0 || options.sectorsPerTrack > 63)) {
    message =
        "bad geometry for " + path + ": cylinders from 1, heads 1-255, sectors per track 1-63";
    return false;
  }
  VirtualDrive d;
  uint64_t bytes = 0;
  if (!OpenDrive(path, options.readOnly, d, bytes, message)) return false;
  if (!CheckSectors(path, bytes, message)) {
    CloseDrive(d);
    return false;
  }
  d.extensions = options.extensions;
  d.totalSectors = bytes / DISK_SECTOR_SIZE;
  if (given) {
    d.cylinders = d.chsCylinders = options.cylinders;
    d.heads = options.heads;
    d.sectorsPerTrack = options.sectorsPerTrack;
  } else {
    d.heads = LbaAssistHeads(d.totalSectors);
    d.sectorsPerTrack = 63;
    d.cylinders = ClampToDword(d.totalSectors / (d.heads * 63));
    // Function 08h cannot say "no cylinder": a disk smaller than one reports one.
    d.chsCylinders = std::max<uint32_t>(d.cylinders, 1);
  }
  gs_Pc.drives.hardDisks.push_back(std::move(d));
  PublishDrives();
  return true;
}

bool AddFloppy(const std::string& path, bool readOnly, std::string& message) {
  if (gs_Pc.drives.floppies.size() == MAX_FLOPPIES) {
    message = "cannot add " + path + ": the BIOS has room for two floppy drives";
    return false;
  }
  VirtualDrive d;
  uint64_t bytes = 0;
  if (!OpenDrive(path, readOnly, d, bytes, message)) return false;
  const FloppyFormat* format = nullptr;
  for (const FloppyFormat& f : FLOPPY_FORMATS) {
    if (bytes == uint64_t{f.sectors} * DISK_SECTOR_SIZE) format = &f;
  }
  if (format == nullptr) {
    message = path + " is " + std::to_string(bytes) +
              " bytes, not the size of a floppy image (160K, 180K, 320K, 360K, 720K, 1.2M, "
              "1.44M, 1.68M or 2.88M)";
    CloseDrive(d);
    return false;
  }
  d.floppy = true;
  d.totalSectors = format->sectors;
  d.cylinders = d.chsCylinders = format->cylinders;
  d.heads = format->heads;
  d.sectorsPerTrack = format->sectorsPerTrack;
  d.floppyType = format->type;
  gs_Pc.drives.floppies.push_back(std::move(d));
  PublishDrives();
  return true;
}

std::string DriveName(uint8_t number) {
  static const char DIGITS[] = "0123456789ABCDEF";
  return std::string{DIGITS[number >> 4], DIGITS[number & 0xF], 'h'};
}

std::string ReadOnlyReason(uint8_t drive) {
  const VirtualDrive* d = FindDrive(drive);
  return d == nullptr ? std::string() : d->readOnlyReason;
}

std::string UnlockedReason(uint8_t drive) {
  const VirtualDrive* d = FindDrive(drive);
  return d == nullptr ? std::string() : d->unlockedReason;
}

int DriveOfFile(const struct stat& st) {
  for (auto* list : {&gs_Pc.drives.floppies, &gs_Pc.drives.hardDisks}) {
    for (size_t n = 0; n < list->size(); ++n) {
      const VirtualDrive& d = (*list)[n];
      bool same = (d.device == st.st_dev && d.inode == st.st_ino) ||
                  (S_ISBLK(st.st_mode) && d.blockDevice != 0 && d.blockDevice == st.st_rdev);
      if (same) return static_cast<int>(list == &gs_Pc.drives.hardDisks ? 0x80 + n : n);
    }
  }
  return -1;
}

void RemoveDrives() {
  for (auto* list : {&gs_Pc.drives.floppies, &gs_Pc.drives.hardDisks}) {
    for (VirtualDrive& d : *list) CloseDrive(d);
    list->clear();
  }
}

void ResetDisks() {
  RemoveDrives();
  InstallDiskBios();
  SetVector(0x1E, DisketteTableAddress(0));
  PublishDrives();
}

}  // namespace vpc
