#include "platform/virtual/virtual_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"
#include "support/temp_image.h"

namespace {

constexpr uint8_t HD0 = 0x80;
constexpr uint8_t UNTOUCHED = 0xEE;

// Sectors whose first eight bytes hold their own LBA.
std::vector<uint8_t> Stamped(uint64_t lba, uint32_t count) {
  std::vector<uint8_t> bytes(count * 512, 0x5A);
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t stamp = lba + i;
    std::memcpy(&bytes[i * 512], &stamp, 8);
  }
  return bytes;
}

uint64_t StampOf(const uint8_t* sector) {
  uint64_t lba;
  std::memcpy(&lba, sector, 8);
  return lba;
}

RegisterBlock Int13(RegisterBlock regs, SegmentBlock* sregs = nullptr) {
  CallInterrupt(0x13, &regs, sregs);
  return regs;
}

RegisterBlock Function(uint8_t function, uint8_t drive) {
  RegisterBlock regs = {};
  regs.ah = function;
  regs.dl = drive;
  return Int13(regs);
}

RegisterBlock Chs(uint8_t function, uint8_t drive, uint32_t cylinder, uint8_t head, uint8_t sector,
                  uint8_t count, FarPtr buffer) {
  RegisterBlock regs = {};
  SegmentBlock sregs;
  SnapSegments(&sregs);
  regs.ah = function;
  regs.al = count;
  regs.ch = static_cast<uint8_t>(cylinder);
  regs.cl = static_cast<uint8_t>(sector | (cylinder >> 2 & 0xC0));
  regs.dh = head;
  regs.dl = drive;
  regs.bx = buffer.offset;
  sregs.es = buffer.segment;
  CallInterrupt(0x13, &regs, &sregs);
  return regs;
}

RegisterBlock Chs(uint8_t function, uint8_t drive, uint32_t cylinder, uint8_t head, uint8_t sector,
                  uint8_t count, void* buffer) {
  return Chs(function, drive, cylinder, head, sector, count, FarOf(buffer));
}

struct __attribute__((packed)) Packet {
  uint8_t size = 0x10;
  uint8_t reserved = 0;
  uint8_t count;
  uint8_t reserved2 = 0;
  uint16_t offset;
  uint16_t segment;
  uint64_t lba;
};

Packet MakePacket(uint64_t lba, uint8_t count, void* buffer) {
  FarPtr at = FarOf(buffer);
  Packet p;
  p.count = count;
  p.offset = at.offset;
  p.segment = at.segment;
  p.lba = lba;
  return p;
}

// Functions 41h-48h: DS:SI at `block`.
RegisterBlock WithBlock(uint8_t function, uint8_t drive, void* block) {
  RegisterBlock regs = {};
  SegmentBlock sregs;
  SnapSegments(&sregs);
  FarPtr at = FarOf(block);
  regs.ah = function;
  regs.dl = drive;
  regs.si = at.offset;
  sregs.ds = at.segment;
  CallInterrupt(0x13, &regs, &sregs);
  return regs;
}

uint32_t Dword(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

uint32_t LastCylinder(const RegisterBlock& regs) {
  return regs.ch | (regs.cl & 0xC0) << 2;
}

// A loop device over an image file; no path where this machine lets the test make none.
class LoopDevice {
 public:
  explicit LoopDevice(const std::string& image) {
    int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    int backing = open(image.c_str(), O_RDWR | O_CLOEXEC);
    // Another process may take the free device first: then ask again.
    for (int attempt = 0; attempt < 8 && control >= 0 && backing >= 0 && fd_ < 0; ++attempt) {
      int n = ioctl(control, LOOP_CTL_GET_FREE);
      if (n < 0) break;
      std::string path = "/dev/loop" + std::to_string(n);
      int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) break;
      if (ioctl(fd, LOOP_SET_FD, backing) == 0) {
        fd_ = fd;
        path_ = path;
      } else {
        close(fd);
      }
    }
    if (backing >= 0) close(backing);
    if (control >= 0) close(control);
  }
  ~LoopDevice() {
    if (fd_ < 0) return;
    ioctl(fd_, LOOP_CLR_FD);
    close(fd_);
  }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

class VirtualDisk : public ::testing::Test {
 protected:
  void SetUp() override { vpc::Reset(); }
  void TearDown() override { vpc::RemoveDrives(); }

  static void AddDisk(const TempImage& image, vpc::DiskOptions options = {}) {
    std::string message;
    ASSERT_TRUE(vpc::AddHardDisk(image.path(), options, message)) << message;
  }
  static void AddFloppy(const TempImage& image) {
    std::string message;
    ASSERT_TRUE(vpc::AddFloppy(image.path(), false, message)) << message;
  }
};

TEST_F(VirtualDisk, HardDiskGeometryIsThatOfLbaAssistTranslation) {
  struct Case {
    uint64_t sectors;
    uint32_t heads;
    uint32_t lastCylinder;  // function 08h, capped at 1023
    uint32_t cylinders;     // function 48h
  };
  const Case cases[] = {
      {100, 16, 0, 0},
      {1024 * 16 * 63, 16, 1023, 1024},
      {1024 * 16 * 63 + 1, 32, 511, 512},
      {1024 * 32 * 63, 32, 1023, 1024},
      {1024 * 32 * 63 + 1, 64, 511, 512},
      {1024 * 64 * 63, 64, 1023, 1024},
      {1024 * 64 * 63 + 1, 128, 511, 512},
      {1024 * 128 * 63, 128, 1023, 1024},
      {1024 * 128 * 63 + 1, 255, 513, 514},
      {1030 * 255 * 63 + 5, 255, 1023, 1030},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sectors);
    vpc::Reset();
    TempImage image(c.sectors);
    AddDisk(image);
    RegisterBlock regs = Function(0x08, HD0);
    EXPECT_EQ(regs.carry, 0);
    EXPECT_EQ(regs.ah, 0);
    EXPECT_EQ(regs.dl, 1);  // hard disks
    EXPECT_EQ(regs.dh, c.heads - 1);
    EXPECT_EQ(regs.cl & 0x3F, 63);
    EXPECT_EQ(LastCylinder(regs), c.lastCylinder);

    uint8_t result[0x1E] = {0x1E};
    ASSERT_EQ(WithBlock(0x48, HD0, result).carry, 0);
    EXPECT_EQ(Dword(result + 4), c.cylinders);
    EXPECT_EQ(Dword(result + 8), c.heads);
    EXPECT_EQ(Dword(result + 12), 63u);
    uint64_t total;
    std::memcpy(&total, result + 16, 8);
    EXPECT_EQ(total, c.sectors);
  }
}

TEST_F(VirtualDisk, GivenGeometryBoundsTheChsAddresses) {
  TempImage image(20 * 4 * 17 + 7);
  image.Write(20 * 4 * 17 - 1, Stamped(20 * 4 * 17 - 1, 1));
  AddDisk(image, {.cylinders = 20, .heads = 4, .sectorsPerTrack = 17});
  RegisterBlock regs = Function(0x08, HD0);
  EXPECT_EQ(LastCylinder(regs), 19u);
  EXPECT_EQ(regs.dh, 3);
  EXPECT_EQ(regs.cl & 0x3F, 17);

  uint8_t sector[512];
  regs = Chs(0x02, HD0, 19, 3, 17, 1, sector);
  EXPECT_EQ(regs.carry, 0);
  EXPECT_EQ(StampOf(sector), 20u * 4 * 17 - 1);

  // A geometry larger than the image: what lies beyond its end is not found.
  vpc::Reset();
  AddDisk(image, {.cylinders = 30, .heads = 4, .sectorsPerTrack = 17});
  regs = Chs(0x02, HD0, 20, 0, 7, 1, sector);  // the last sector of the image
  EXPECT_EQ(regs.carry, 0);
  regs = Chs(0x02, HD0, 20, 0, 8, 1, sector);
  EXPECT_EQ(regs.ah, 0x04);
}

TEST_F(VirtualDisk, FloppyGeometryFollowsTheStandardImageSizes) {
  struct Case {
    uint32_t sectors;
    uint32_t cylinders, heads, sectorsPerTrack;
    uint8_t type;
  };
  const Case cases[] = {
      {320, 40, 1, 8, 1},   {360, 40, 1, 9, 1},   {640, 40, 2, 8, 1},
      {720, 40, 2, 9, 1},   {1440, 80, 2, 9, 3},  {2400, 80, 2, 15, 2},
      {2880, 80, 2, 18, 4}, {3360, 80, 2, 21, 4}, {5760, 80, 2, 36, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sectors);
    vpc::Reset();
    TempImage image(c.sectors);
    AddFloppy(image);
    RegisterBlock regs = {};
    regs.ah = 0x08;
    SegmentBlock sregs = {};
    regs = Int13(regs, &sregs);
    ASSERT_EQ(regs.carry, 0);
    EXPECT_EQ(regs.bl, c.type);
    EXPECT_EQ(regs.dl, 1);  // floppy drives
    EXPECT_EQ(regs.dh, c.heads - 1);
    EXPECT_EQ(regs.cl & 0x3F, c.sectorsPerTrack);
    EXPECT_EQ(LastCylinder(regs), c.cylinders - 1);
    FarPtr table = MakeFar(sregs.es, regs.di);
    EXPECT_EQ(FarPeek8(FarAdd(table, 3)), 2);  // 512-byte sectors
    EXPECT_EQ(FarPeek8(FarAdd(table, 4)), c.sectorsPerTrack);
    EXPECT_EQ(Function(0x15, 0x00).ah, c.type == 1 ? 1 : 2);

    // The last sector is there, the one after it is not.
    uint8_t sector[512];
    EXPECT_EQ(Chs(0x02, 0x00, c.cylinders - 1, c.heads - 1, c.sectorsPerTrack, 1, sector).ah, 0);
    EXPECT_EQ(Chs(0x02, 0x00, c.cylinders, 0, 1, 1, sector).ah, 0x04);
  }
}

TEST_F(VirtualDisk, RefusesFilesThatAreNoDrive) {
  TempImage empty(0);
  TempImage odd(ImageBytes{1000});
  TempImage notFloppy(1000);
  std::string message;
  EXPECT_FALSE(vpc::AddHardDisk(empty.path(), {}, message));
  EXPECT_NE(message.find(empty.path() + " is empty (0 bytes)"), std::string::npos) << message;
  EXPECT_FALSE(vpc::AddHardDisk(odd.path(), {}, message));
  EXPECT_NE(message.find(odd.path() + " is 1000 bytes"), std::string::npos) << message;
  EXPECT_FALSE(vpc::AddHardDisk(odd.path() + ".missing", {}, message));
  EXPECT_NE(message.find("cannot open " + odd.path() + ".missing: No such file"), std::string::npos)
      << message;
  std::string directory = empty.path().substr(0, empty.path().rfind('/'));
  EXPECT_FALSE(vpc::AddHardDisk(directory, {}, message));
  EXPECT_NE(message.find("neither an image file nor a block device"), std::string::npos);
  EXPECT_FALSE(vpc::AddFloppy(notFloppy.path(), false, message));
  EXPECT_NE(message.find(notFloppy.path() + " is 512000 bytes, not the size of a floppy image"),
            std::string::npos)
      << message;
  EXPECT_FALSE(vpc::AddHardDisk(notFloppy.path(), {.cylinders = 10, .heads = 0}, message));
  EXPECT_NE(message.find("bad geometry"), std::string::npos);
  // None of them became a drive.
  EXPECT_EQ(Function(0x08, HD0).ah, 0x01);
  EXPECT_EQ(FarPeek8(MakeFar(0x40, 0x75)), 0);
}

TEST_F(VirtualDisk, BlockDeviceIsClaimedForThisProgramAlone) {
  TempImage image(16 * 63 * 3);
  image.Write(100, Stamped(100, 1));
  LoopDevice loop(image.path());
  if (loop.path().empty()) GTEST_SKIP() << "no loop device can be set up here";
  AddDisk(image);  // the image itself is a file: no claim on it
  std::string message;
  int other = open(loop.path().c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);  // another program's
  ASSERT_GE(other, 0);
  EXPECT_FALSE(vpc::AddHardDisk(loop.path(), {}, message));
  EXPECT_EQ(message, loop.path() + " is in use (mounted, or opened by another program)");
  close(other);
  ASSERT_TRUE(vpc::AddHardDisk(loop.path(), {}, message)) << message;
  EXPECT_FALSE(vpc::AddHardDisk(loop.path(), {}, message));
  EXPECT_EQ(message, loop.path() + " is already drive 81h: a file or device can be one drive only");

  RegisterBlock regs = Function(0x08, 0x81);
  EXPECT_EQ(LastCylinder(regs), 2u);
  EXPECT_EQ(regs.dh, 15);
  uint8_t sector[512];
  EXPECT_EQ(Chs(0x02, 0x81, 0, 1, 38, 1, sector).ah, 0);
  EXPECT_EQ(StampOf(sector), 100u);
  EXPECT_EQ(Chs(0x04, 0x81, 2, 15, 1, 63, nullptr).ah, 0);  // the device's last track, direct
  vpc::RemoveDrives();
  EXPECT_TRUE(vpc::AddHardDisk(loop.path(), {}, message)) << message;
}

// Two drives on one file would each write it behind the other's back.
TEST_F(VirtualDisk, FileThatIsADriveAlreadyIsRefused) {
  TempImage disk(16 * 63 * 2), floppy(2880);
  AddDisk(disk);
  AddFloppy(floppy);
  std::string link = disk.path() + ".link";
  ASSERT_EQ(symlink(disk.path().c_str(), link.c_str()), 0);
  std::string directory = disk.path().substr(0, disk.path().rfind('/'));
  std::string dotted = directory + "/." + disk.path().substr(directory.size());
  const struct {
    std::string path;
    bool floppy;
    std::string message;
  } cases[] = {
      {disk.path(), false, disk.path() + " is already drive 80h: "},
      {link, false, link + " is already drive 80h (as " + disk.path() + "): "},
      {dotted, false, dotted + " is already drive 80h (as " + disk.path() + "): "},
      {floppy.path(), true, floppy.path() + " is already drive 00h: "},
      {floppy.path(), false, floppy.path() + " is already drive 00h: "},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_FALSE(c.floppy ? vpc::AddFloppy(c.path, false, message)
                          : vpc::AddHardDisk(c.path, {}, message));
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  }
  EXPECT_EQ(Function(0x08, HD0).dl, 1) << "still one hard disk";
  struct stat st;
  ASSERT_EQ(stat(link.c_str(), &st), 0);
  EXPECT_EQ(vpc::DriveOfFile(st), HD0);
  unlink(link.c_str());
}

struct flock ByteLock(short type, off_t byte) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return lock;
}

// Shared locks on single bytes of a file, held through an open file description of their own as
// another program would hold them; gone with the object.
class ForeignLocks {
 public:
  ForeignLocks(const std::string& path, const std::vector<off_t>& bytes)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    for (off_t byte : bytes) {
      struct flock lock = ByteLock(F_RDLCK, byte);
      EXPECT_EQ(fcntl(fd_, F_OFD_SETLK, &lock), 0) << std::strerror(errno);
    }
  }
  ~ForeignLocks() { close(fd_); }
  ForeignLocks(const ForeignLocks&) = delete;
  ForeignLocks& operator=(const ForeignLocks&) = delete;

 private:
  int fd_;
};

// The bytes of 100-110 and 200-210 that someone locks, as another program finds them.
std::vector<off_t> LockedBytes(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<off_t> locked;
  for (off_t byte = 100; byte <= 210; byte = byte == 110 ? 200 : byte + 1) {
    struct flock lock = ByteLock(F_WRLCK, byte);
    EXPECT_EQ(fcntl(fd, F_OFD_GETLK, &lock), 0) << std::strerror(errno);
    if (lock.l_type != F_UNLCK) locked.push_back(byte);
  }
  close(fd);
  return locked;
}

// The bytes QEMU's drives lock: "holds" consistent read (100) and write (101), "shares with no
// one" write (201).
const std::vector<off_t> QEMU_WRITABLE = {100, 101, 201};
const std::vector<off_t> QEMU_READ_ONLY = {100, 201};

// A drive locks its image as a QEMU drive of its kind does, for as long as it is a drive, and
// another descriptor of the file that closes does not take the locks with it.
TEST_F(VirtualDisk, ImageFilesAreLockedAsQemuLocksThem) {
  TempImage disk(16 * 63 * 2), readOnly(16 * 63 * 2), floppy(2880);
  AddDisk(disk);
  AddDisk(readOnly, {.readOnly = true});
  AddFloppy(floppy);
  EXPECT_EQ(Chs(0x04, HD0, 0, 0, 1, 63, nullptr).ah, 0);  // a verify: the direct-read descriptor
  disk.Read(0, 1);  // the file opened and closed beside the drive
  EXPECT_EQ(LockedBytes(disk.path()), QEMU_WRITABLE);
  EXPECT_EQ(LockedBytes(readOnly.path()), QEMU_READ_ONLY);
  EXPECT_EQ(LockedBytes(floppy.path()), QEMU_WRITABLE);
  EXPECT_EQ(vpc::UnlockedReason(HD0), "");
  vpc::RemoveDrives();
  for (const TempImage* image : {&disk, &readOnly, &floppy})
    EXPECT_EQ(LockedBytes(image->path()), std::vector<off_t>{}) << image->path();
}

// An image that another program holds is refused unless both only read it; a refused drive
// leaves no lock behind.
TEST_F(VirtualDisk, ImageThatAnotherProgramHoldsIsRefused) {
  TempImage disk(16 * 63 * 2);
  const struct {
    std::vector<off_t> other;
    bool readOnly;
    std::string reason;  // empty: accepted
  } cases[] = {
      {QEMU_WRITABLE, false, "it holds a write lock"},
      {QEMU_WRITABLE, true, "it has the file open for writing"},
      {QEMU_READ_ONLY, false, "it holds a write lock"},
      {QEMU_READ_ONLY, true, ""},
      {{200}, true, "it lets no other program read it"},
      {{102, 202, 203}, false, ""},  // permissions that the drive neither wants nor denies
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.other) + (c.readOnly ? " read-only" : " writable"));
    std::string message;
    {
      ForeignLocks other(disk.path(), c.other);
      bool added = vpc::AddHardDisk(disk.path(), {.readOnly = c.readOnly}, message);
      EXPECT_EQ(added, c.reason.empty()) << message;
      if (!c.reason.empty()) {
        EXPECT_EQ(message, disk.path() + " is in use by another program (" + c.reason + ")");
      }
      vpc::RemoveDrives();
    }
    EXPECT_EQ(LockedBytes(disk.path()), std::vector<off_t>{});
  }
}

// A file that no one may open for writing, not even root (immutable); undone with the object.
class UnwritableFile {
 public:
  explicit UnwritableFile(const std::string& path) : path_(path) {
    chmod(path.c_str(), 0444);
    if (geteuid() != 0) {
      made_ = true;
      return;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      made_ = immutable_ = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) close(fd);
  }
  ~UnwritableFile() {
    if (immutable_) {
      int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      int flags = 0;
      ioctl(fd, FS_IOC_GETFLAGS, &flags);
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
      close(fd);
    }
    chmod(path_.c_str(), 0644);
  }
  UnwritableFile(const UnwritableFile&) = delete;
  UnwritableFile& operator=(const UnwritableFile&) = delete;

  bool made() const { return made_; }

 private:
  std::string path_;
  bool made_ = false;
  bool immutable_ = false;
};

// Without --read-only, a drive whose file refuses writing is read-only, and says why.
TEST_F(VirtualDisk, DriveThatCannotBeWrittenSaysWhy) {
  TempImage image(16 * 63 * 2), other(16 * 63 * 2);
  UnwritableFile unwritable(image.path());
  if (!unwritable.made()) GTEST_SKIP() << "no file here refuses writing";
  AddDisk(image);
  AddDisk(other, {.readOnly = true});
  EXPECT_NE(vpc::ReadOnlyReason(HD0), "");
  EXPECT_EQ(vpc::ReadOnlyReason(0x81), "") << "asked to be read-only";
  std::vector<uint8_t> data(512, 0x22);
  EXPECT_EQ(Chs(0x03, HD0, 0, 0, 1, 1, data.data()).ah, 0x03);
  vpc::RemoveDrives();
}

// Writes reach the file at once; a sync makes them durable, and a failed one is remembered.
TEST_F(VirtualDisk, WrittenDrivesAreSyncedAndFailedSyncsRemembered) {
  TempImage disk0(16 * 63 * 2), disk1(16 * 63 * 2);
  AddDisk(disk0);
  AddDisk(disk1);
  EXPECT_EQ(vpc::SyncDrive(0x82), 0x01);
  ASSERT_TRUE(vpc::FailSyncs(HD0, EIO));
  EXPECT_EQ(vpc::SyncDrive(HD0), 0) << "nothing written, nothing to sync";
  EXPECT_TRUE(vpc::SyncDrives());
  std::vector<uint8_t> data(512, 0x22);
  ASSERT_EQ(Chs(0x03, HD0, 0, 0, 1, 1, data.data()).ah, 0);
  ASSERT_EQ(Chs(0x03, 0x81, 0, 0, 1, 1, data.data()).ah, 0);
  EXPECT_EQ(disk0.Read(0, 1), data);
  EXPECT_FALSE(vpc::SyncDrives());
  EXPECT_TRUE(vpc::SyncDrives()) << "the failed writes were reported once";
  ASSERT_EQ(Chs(0x03, HD0, 0, 0, 1, 1, data.data()).ah, 0);
  EXPECT_EQ(vpc::SyncDrive(HD0), 0xCC);
  EXPECT_EQ(vpc::SyncFailures(),
            std::vector<std::string>{"the writes to " + disk0.path() +
                                     " may not have reached it: syncing it failed: Input/output "
                                     "error"});
  vpc::FailSyncs(HD0, 0);
  ASSERT_EQ(Chs(0x03, HD0, 0, 0, 1, 1, data.data()).ah, 0);
  EXPECT_EQ(vpc::SyncDrive(HD0), 0);
  EXPECT_EQ(vpc::SyncFailures().size(), 1u) << "a failure stays on record";
}

TEST_F(VirtualDisk, ChsFunctionsMoveSectors) {
  TempImage image(16 * 63 * 4);
  image.Write(0, Stamped(0, 16 * 63 * 4));
  AddDisk(image);

  // Three sectors across the end of a track.
  std::vector<uint8_t> buffer(3 * 512);
  RegisterBlock regs = Chs(0x02, HD0, 1, 2, 62, 3, buffer.data());
  EXPECT_EQ(regs.carry, 0);
  EXPECT_EQ(regs.ah, 0);
  EXPECT_EQ(regs.al, 3);
  const uint64_t lba = (1 * 16 + 2) * 63 + 61;
  EXPECT_EQ(buffer, Stamped(lba, 3));

  std::vector<uint8_t> written(2 * 512, 0xA5);
  regs = Chs(0x03, HD0, 0, 0, 1, 2, written.data());
  EXPECT_EQ(regs.carry, 0);
  EXPECT_EQ(regs.al, 2);
  EXPECT_EQ(image.Read(0, 2), written);
  EXPECT_EQ(image.Read(2, 1), Stamped(2, 1));

  regs = Chs(0x04, HD0, 3, 15, 60, 4, nullptr);
  EXPECT_EQ(regs.carry, 0);
  EXPECT_EQ(regs.al, 4);

  // Into low memory, where a boot sector is read.
  regs = Chs(0x02, HD0, 0, 0, 3, 1, MakeFar(0x0000, 0x7C00));
  EXPECT_EQ(regs.carry, 0);
  EXPECT_EQ(StampOf(vpc::Memory() + 0x7C00), 2u);
  EXPECT_EQ(Function(0x00, HD0).ah, 0);
}

TEST_F(VirtualDisk, ChsErrorsAnswerTheBiosStatus) {
  TempImage image(20 * 4 * 17);
  AddDisk(image, {.cylinders = 20, .heads = 4, .sectorsPerTrack = 17});
  struct Case {
    const char* what;
    uint8_t function, drive;
    uint32_t cylinder;
    uint8_t head, sector, count;
    uint8_t status, transferred;
  };
  const Case cases[] = {
      {"sector 0", 0x02, HD0, 0, 0, 0, 1, 0x04, 0},
      {"sector beyond the track", 0x02, HD0, 0, 0, 18, 1, 0x04, 0},
      {"head beyond the last", 0x04, HD0, 0, 4, 1, 1, 0x04, 0},
      {"cylinder beyond the last", 0x03, HD0, 20, 0, 1, 1, 0x04, 0},
      {"count 0", 0x02, HD0, 0, 0, 1, 0, 0x01, 0},
      {"no such drive", 0x02, 0x81, 0, 0, 1, 1, 0x01, 0},
      {"running off the end", 0x02, HD0, 19, 3, 16, 5, 0x04, 2},
      {"unknown function", 0x7F, HD0, 0, 0, 1, 1, 0x01, 1},
  };
  std::vector<uint8_t> buffer(5 * 512);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterBlock regs =
        Chs(c.function, c.drive, c.cylinder, c.head, c.sector, c.count, buffer.data());
    EXPECT_EQ(regs.ah, c.status);
    EXPECT_EQ(regs.carry, 1);
    EXPECT_EQ(regs.al, c.transferred);
  }
  EXPECT_EQ(Function(0x00, 0x81).ah, 0x01);
  // A buffer past the end of memory cannot be reached.
  RegisterBlock regs = Chs(0x02, HD0, 0, 0, 1, 2, MakeFar(0xFFFF, 0xFF00));
  EXPECT_EQ(regs.ah, 0x09);
  EXPECT_EQ(regs.carry, 1);
}

TEST_F(VirtualDisk, ReadOnlyDriveRefusesWrites) {
  TempImage image(16 * 63 * 2, 0x11);
  AddDisk(image, {.readOnly = true});
  std::vector<uint8_t> data(512, 0x22);
  RegisterBlock regs = Chs(0x03, HD0, 0, 0, 1, 1, data.data());
  EXPECT_EQ(regs.ah, 0x03);
  EXPECT_EQ(regs.carry, 1);
  EXPECT_EQ(regs.al, 0);
  Packet packet = MakePacket(5, 1, data.data());
  regs = WithBlock(0x43, HD0, &packet);
  EXPECT_EQ(regs.ah, 0x03);
  EXPECT_EQ(packet.count, 0);
  EXPECT_EQ(image.Read(0, 16 * 63 * 2), std::vector<uint8_t>(16 * 63 * 2 * 512, 0x11));
  EXPECT_EQ(Chs(0x02, HD0, 0, 0, 1, 1, data.data()).ah, 0);
  EXPECT_EQ(data[0], 0x11);
}

TEST_F(VirtualDisk, BadSectorsStopATransferWhereTheyAre) {
  TempImage image(16 * 63);
  image.Write(0, Stamped(0, 16 * 63));
  AddDisk(image);
  ASSERT_TRUE(vpc::MarkBadSectors(HD0, 10, 2));

  // Sectors 8-12 from LBA 8: 8 and 9 arrive, 10 fails.
  std::vector<uint8_t> buffer(5 * 512, UNTOUCHED);
  RegisterBlock regs = Chs(0x02, HD0, 0, 0, 9, 5, buffer.data());
  EXPECT_EQ(regs.ah, 0x10);
  EXPECT_EQ(regs.carry, 1);
  EXPECT_EQ(regs.al, 2);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 1024), Stamped(8, 2));
  EXPECT_EQ(buffer[1024], UNTOUCHED);

  EXPECT_EQ(Chs(0x04, HD0, 0, 0, 11, 3, nullptr).ah, 0x10);
  Packet packet = MakePacket(6, 10, buffer.data());
  regs = WithBlock(0x44, HD0, &packet);
  EXPECT_EQ(regs.ah, 0x10);
  EXPECT_EQ(packet.count, 4);

  std::vector<uint8_t> data(5 * 512, 0x77);
  regs = Chs(0x03, HD0, 0, 0, 9, 5, data.data());
  EXPECT_EQ(regs.ah, 0xCC);
  EXPECT_EQ(regs.al, 2);
  EXPECT_EQ(image.Read(8, 2), std::vector<uint8_t>(1024, 0x77));
  EXPECT_EQ(image.Read(10, 3), Stamped(10, 3));

  // A bad range that starts before the request fails its first sector.
  regs = Chs(0x02, HD0, 0, 0, 12, 2, buffer.data());
  EXPECT_EQ(regs.ah, 0x10);
  EXPECT_EQ(regs.al, 0);

  ASSERT_TRUE(vpc::ClearFaults(HD0));
  EXPECT_EQ(Chs(0x02, HD0, 0, 0, 9, 5, buffer.data()).ah, 0);
  EXPECT_FALSE(vpc::MarkBadSectors(0x81, 0, 1));
}

TEST_F(VirtualDisk, FlakySectorFailsAndThenWorksAndCallsAreCounted) {
  TempImage image(16 * 63);
  image.Write(20, Stamped(20, 1));
  AddDisk(image);
  ASSERT_TRUE(vpc::MarkFlakySector(HD0, 20, 2));
  std::vector<uint8_t> buffer(2 * 512);
  for (int attempt = 0; attempt < 2; ++attempt) {
    RegisterBlock regs = Chs(0x02, HD0, 0, 0, 20, 2, buffer.data());
    EXPECT_EQ(regs.ah, 0x10);
    EXPECT_EQ(regs.al, 1);
    Function(0x00, HD0);
  }
  RegisterBlock regs = Chs(0x02, HD0, 0, 0, 20, 2, buffer.data());
  EXPECT_EQ(regs.ah, 0);
  EXPECT_EQ(regs.al, 2);
  EXPECT_EQ(StampOf(&buffer[512]), 20u);
  EXPECT_EQ(vpc::CallCount(HD0, 0x02), 3u);
  EXPECT_EQ(vpc::CallCount(HD0, 0x00), 2u);
  EXPECT_EQ(vpc::CallCount(HD0, 0x03), 0u);
  vpc::ClearCallCounts(HD0);
  EXPECT_EQ(vpc::CallCount(HD0, 0x02), 0u);
}

TEST_F(VirtualDisk, TheKthWriteFailsAndItsSectorStaysBadForWritesOnly) {
  TempImage image(16 * 63);
  image.Write(0, Stamped(0, 40));
  AddDisk(image);
  std::vector<uint8_t> data(3 * 512, 0x77);
  ASSERT_TRUE(vpc::FailWrite(HD0, 2));
  EXPECT_EQ(Chs(0x03, HD0, 0, 0, 1, 1, data.data()).ah, 0);  // write 1 works
  Packet packet = MakePacket(20, 3, data.data());
  EXPECT_EQ(WithBlock(0x43, HD0, &packet).ah, 0xCC);  // write 2 fails whole
  EXPECT_EQ(packet.count, 0);
  EXPECT_EQ(image.Read(20, 3), Stamped(20, 3));
  // Its first sector fails every later write that touches it, and only those.
  EXPECT_EQ(Chs(0x03, HD0, 0, 0, 20, 2, data.data()).ah, 0xCC);  // LBA 19-20
  EXPECT_EQ(Chs(0x03, HD0, 0, 0, 22, 2, data.data()).ah, 0);     // LBA 21-22
  EXPECT_EQ(image.Read(21, 2), std::vector<uint8_t>(1024, 0x77));
  EXPECT_EQ(Chs(0x02, HD0, 0, 0, 21, 1, data.data()).ah, 0);
  EXPECT_EQ(StampOf(data.data()), 20u);
  ASSERT_TRUE(vpc::ClearFaults(HD0));
  EXPECT_EQ(Chs(0x03, HD0, 0, 0, 21, 1, data.data()).ah, 0);
  EXPECT_EQ(vpc::CallCount(HD0, 0x03) + vpc::CallCount(HD0, 0x43), 5u);
  EXPECT_FALSE(vpc::FailWrite(0x81, 1));
}

// Whether any page of [offset, offset + bytes) of the file is in the page cache.
bool Cached(int fd, uint64_t offset, size_t bytes) {
  void* map = mmap(nullptr, offset + bytes, PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return true;
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((offset + bytes + page - 1) / page);
  bool cached = mincore(map, offset + bytes, resident.data()) != 0;
  for (size_t p = offset / page; p < resident.size(); ++p) cached |= (resident[p] & 1) != 0;
  munmap(map, offset + bytes);
  return cached;
}

// A verify reads the medium, not a cached copy: the sectors it read are no more in the page
// cache than before, while a read puts them there; a verify fails where the file really ends.
TEST_F(VirtualDisk, VerifyReadsEverySectorPastThePageCache) {
  constexpr uint32_t TRACK = 63;
  TempImage image(16 * TRACK * 4, 0x11);
  AddDisk(image);
  int fd = open(image.path().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fdatasync(fd), 0);
  ASSERT_EQ(posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
  if (Cached(fd, 0, 16 * TRACK * 4 * 512)) GTEST_SKIP() << "the page cache keeps the image here";

  EXPECT_EQ(Chs(0x04, HD0, 0, 1, 1, TRACK, nullptr).ah, 0);
  Packet packet = MakePacket(2 * TRACK, TRACK, nullptr);
  EXPECT_EQ(WithBlock(0x44, HD0, &packet).ah, 0);
  EXPECT_FALSE(Cached(fd, TRACK * 512, 2 * TRACK * 512));
  std::vector<uint8_t> buffer(TRACK * 512);
  EXPECT_EQ(Chs(0x02, HD0, 0, 3, 1, TRACK, buffer.data()).ah, 0);
  EXPECT_TRUE(Cached(fd, 3 * TRACK * 512, TRACK * 512));

  // The file loses its end behind the drive's back: 10 sectors of track 4 are left.
  ASSERT_EQ(ftruncate(fd, (4 * TRACK + 10) * 512), 0);
  RegisterBlock regs = Chs(0x04, HD0, 0, 4, 1, TRACK, nullptr);
  EXPECT_EQ(regs.ah, 0x10);
  EXPECT_EQ(regs.al, 10);
  EXPECT_EQ(Chs(0x04, HD0, 0, 3, 1, TRACK, nullptr).ah, 0);
  close(fd);
}

TEST_F(VirtualDisk, ExtendedFunctionsReachBeyondTheChsLimit) {
  const uint64_t total = 1100ull * 255 * 63;
  const uint64_t far = 1050ull * 255 * 63;
  TempImage image(total);
  image.Write(far, Stamped(far, 3));
  AddDisk(image);

  std::vector<uint8_t> buffer(3 * 512);
  Packet packet = MakePacket(far, 3, buffer.data());
  RegisterBlock regs = WithBlock(0x42, HD0, &packet);
  EXPECT_EQ(regs.carry, 0);
  EXPECT_EQ(packet.count, 3);
  EXPECT_EQ(buffer, Stamped(far, 3));

  std::vector<uint8_t> data(2 * 512, 0x3C);
  packet = MakePacket(far + 1, 2, data.data());
  EXPECT_EQ(WithBlock(0x43, HD0, &packet).carry, 0);
  EXPECT_EQ(image.Read(far + 1, 2), data);
  packet = MakePacket(far, 100, nullptr);
  EXPECT_EQ(WithBlock(0x44, HD0, &packet).carry, 0);

  struct Case {
    const char* what;
    uint8_t function;
    uint64_t lba;
    uint8_t count;
    uint8_t status, done;
  };
  const Case cases[] = {
      {"running off the end", 0x42, total - 2, 5, 0x04, 2},
      {"beyond the end", 0x43, total, 1, 0x04, 0},
      {"count 0", 0x42, 0, 0, 0x01, 0},
      {"seek within", 0x47, total - 1, 1, 0x00, 1},
      {"seek beyond", 0x47, total, 1, 0x04, 1},
  };
  std::vector<uint8_t> room(5 * 512);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    packet = MakePacket(c.lba, c.count, room.data());
    regs = WithBlock(c.function, HD0, &packet);
    EXPECT_EQ(regs.ah, c.status);
    EXPECT_EQ(regs.carry, c.status != 0);
    EXPECT_EQ(packet.count, c.done);
  }
  packet = MakePacket(0, 1, room.data());
  packet.size = 0x0F;
  EXPECT_EQ(WithBlock(0x42, HD0, &packet).ah, 0x01);
}

TEST_F(VirtualDisk, IdentifiesItselfThroughFunctions15h41h48h) {
  TempImage image(123456);
  AddDisk(image);
  RegisterBlock regs = {};
  regs.ah = 0x41;
  regs.bx = 0x55AA;
  regs.dl = HD0;
  regs = Int13(regs);
  EXPECT_EQ(regs.carry, 0);
  EXPECT_EQ(regs.bx, 0xAA55);
  EXPECT_EQ(regs.ah, 0x30);
  EXPECT_EQ(regs.cx & 1, 1);
  regs = Function(0x41, HD0);  // without the signature
  EXPECT_EQ(regs.carry, 1);
  EXPECT_EQ(regs.ah, 0x01);

  regs = Function(0x15, HD0);
  EXPECT_EQ(regs.carry, 0);
  EXPECT_EQ(regs.ah, 0x03);
  EXPECT_EQ(uint32_t{regs.cx} << 16 | regs.dx, 123456u);
  regs = Function(0x15, 0x81);
  EXPECT_EQ(regs.carry, 0);
  EXPECT_EQ(regs.ah, 0x00);  // no such drive

  uint8_t result[0x20];
  std::memset(result, UNTOUCHED, sizeof result);
  result[0] = 0x1E;
  result[1] = 0;
  ASSERT_EQ(WithBlock(0x48, HD0, result).carry, 0);
  EXPECT_EQ(result[0], 0x1E);
  EXPECT_EQ(result[24] | result[25] << 8, 512);
  EXPECT_EQ(Dword(result + 26), 0xFFFFFFFFu);
  EXPECT_EQ(Dword(result + 16), 123456u);
  EXPECT_EQ(Dword(result + 20), 0u);
  EXPECT_EQ(result[30], UNTOUCHED);

  std::memset(result, UNTOUCHED, sizeof result);
  result[0] = 0x1A;
  result[1] = 0;
  ASSERT_EQ(WithBlock(0x48, HD0, result).carry, 0);
  EXPECT_EQ(result[0], 0x1A);
  EXPECT_EQ(Dword(result + 16), 123456u);
  EXPECT_EQ(result[26], UNTOUCHED);

  result[0] = 0x19;
  regs = WithBlock(0x48, HD0, result);
  EXPECT_EQ(regs.carry, 1);
  EXPECT_EQ(regs.ah, 0x01);
}

TEST_F(VirtualDisk, ExtensionsCanBeTurnedOff) {
  TempImage image(16 * 63 * 2);
  AddDisk(image, {.extensions = false});
  RegisterBlock regs = {};
  regs.ah = 0x41;
  regs.bx = 0x55AA;
  regs.dl = HD0;
  regs = Int13(regs);
  EXPECT_EQ(regs.carry, 1);
  EXPECT_EQ(regs.ah, 0x01);
  EXPECT_NE(regs.bx, 0xAA55);
  uint8_t block[0x1E] = {0x1E};
  for (uint8_t function : {0x42, 0x43, 0x44, 0x47, 0x48}) {
    SCOPED_TRACE(function);
    block[0] = 0x1E;
    regs = WithBlock(function, HD0, block);
    EXPECT_EQ(regs.carry, 1);
    EXPECT_EQ(regs.ah, 0x01);
  }
  uint8_t sector[512];
  EXPECT_EQ(Chs(0x02, HD0, 1, 15, 63, 1, sector).carry, 0);
}

TEST_F(VirtualDisk, DriveCountsAndTheDisketteTable) {
  // No drives: a BIOS without floppies answers 08h for drive 00h with a count of 0.
  RegisterBlock none = {};
  none.ah = 0x08;
  none.bx = none.cx = 0xFFFF;
  SegmentBlock sregs = {0x1234, 0, 0, 0};
  none = Int13(none, &sregs);
  EXPECT_EQ(none.carry, 0);
  EXPECT_EQ(none.ax | none.bx | none.cx | none.dx | none.di | sregs.es, 0);
  EXPECT_EQ(Function(0x08, HD0).carry, 1);
  EXPECT_EQ(FarPeek16(MakeFar(0x40, 0x10)) & 0xC1, 0);

  TempImage disk0(16 * 63 * 2), disk1(16 * 63 * 3), floppy0(2880), floppy1(720);
  AddDisk(disk0);
  AddDisk(disk1);
  AddFloppy(floppy0);
  EXPECT_EQ(FarPeek8(MakeFar(0x40, 0x75)), 2);
  EXPECT_EQ(FarPeek16(MakeFar(0x40, 0x10)) & 0xC1, 0x01);
  EXPECT_EQ(Function(0x08, 0x81).dl, 2);
  EXPECT_EQ(Function(0x08, 0x82).ah, 0x01);
  EXPECT_EQ(Function(0x08, 0x01).ah, 0x01);
  AddFloppy(floppy1);
  EXPECT_EQ(FarPeek16(MakeFar(0x40, 0x10)) & 0xC1, 0x41);
  EXPECT_EQ(Function(0x08, 0x01).dl, 2);

  FarPtr table = GetVector(0x1E);
  EXPECT_EQ(FarPeek8(FarAdd(table, 3)), 2);
  EXPECT_EQ(FarPeek8(FarAdd(table, 4)), 18);  // the first floppy's

  // A reset leaves a PC without drives.
  vpc::Reset();
  EXPECT_EQ(Function(0x08, HD0).carry, 1);
  EXPECT_EQ(FarPeek8(MakeFar(0x40, 0x75)), 0);
}

// The drive's own file as another program sees it, without the drive handing anything over.
std::vector<uint8_t> OnFile(const TempImage& image, uint64_t lba, uint32_t count) {
  std::vector<uint8_t> bytes(count * 512);
  int fd = open(image.path().c_str(), O_RDONLY | O_CLOEXEC);
  ssize_t n = fd < 0 ? -1 : pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(lba * 512));
  if (fd >= 0) close(fd);
  bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return bytes;
}

uint8_t Extended(uint8_t function, uint64_t lba, uint8_t count, uint8_t* buffer) {
  Packet packet = MakePacket(lba, count, buffer);
  return WithBlock(function, HD0, &packet).ah;
}

// A copy in 10-sector requests through the BIOS, against the same requests on the bytes: in the
// direction that overlapping copies need, and against it, so that reads meet sectors written a
// moment before, in the window and in the block read ahead.
TEST_F(VirtualDisk, StreamsOfSmallRequestsReadWhatWasWrittenInBothDirections) {
  constexpr uint32_t SECTORS = 9000;
  struct Case {
    const char* what;
    uint32_t source, target, count;
    bool fromTheEnd;
  };
  const Case cases[] = {
      {"up by 7 sectors, copied from the end", 100, 107, 4500, true},
      {"down by 7 sectors, copied from the start", 1107, 1100, 4500, false},
      {"up by 3000 sectors, apart", 0, 3000, 2995, true},
      {"down to the disk's start from its end", SECTORS - 2503, 0, 2503, false},
      {"up by 2100 sectors from the start: reads meet what was written", 0, 2100, 6000, false},
      {"down by 2100 sectors from the end: reads meet what was written", 2100, 0, 6000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempImage image(SECTORS, 0);
    image.Write(0, Stamped(0, SECTORS));
    AddDisk(image);
    std::vector<uint8_t> expected = Stamped(0, SECTORS);
    std::vector<uint8_t> chunk(10 * 512);
    uint32_t offset = 0;
    for (uint32_t done = 0; done < c.count; done += 10) {
      uint32_t n = std::min(10u, c.count - done);
      offset = c.fromTheEnd ? c.count - done - n : done;
      ASSERT_EQ(Extended(0x42, c.source + offset, static_cast<uint8_t>(n), chunk.data()), 0);
      ASSERT_EQ(Extended(0x43, c.target + offset, static_cast<uint8_t>(n), chunk.data()), 0);
      std::memmove(&expected[(c.target + offset) * 512], &expected[(c.source + offset) * 512],
                   n * 512);
    }
    // First where the copy ended, what its last read left in the drive, then everything.
    ASSERT_EQ(Extended(0x42, c.target + offset, 10, chunk.data()), 0);
    EXPECT_TRUE(
        std::equal(chunk.begin(), chunk.end(), expected.begin() + (c.target + offset) * 512));
    // Up in requests of 100 sectors, then down in ones of 127 (the most that a 64 KiB segment
    // takes), across the blocks' edges.
    std::vector<uint8_t> all(127 * 512);
    for (uint32_t lba = 0; lba < SECTORS; lba += 100) {
      ASSERT_EQ(Extended(0x42, lba, 100, all.data()), 0);
      ASSERT_TRUE(std::equal(all.begin(), all.begin() + 100 * 512, expected.begin() + lba * 512))
          << lba;
    }
    for (uint32_t end = SECTORS; end > 0;) {
      uint32_t n = std::min(127u, end);
      end -= n;
      ASSERT_EQ(Extended(0x42, end, static_cast<uint8_t>(n), all.data()), 0);
      ASSERT_TRUE(std::equal(all.begin(), all.begin() + n * 512, expected.begin() + end * 512))
          << end;
    }
    EXPECT_EQ(vpc::SyncDrive(HD0), 0);
    EXPECT_EQ(OnFile(image, 0, SECTORS), expected);
    vpc::RemoveDrives();
  }
}

// Single sectors read a steady step apart (a track's first sector, track after track), over more
// than the drive reads ahead at once: each read answers what the drive holds at that moment,
// writes a moment before included, and a sector that fails, by a fault or because the file ends
// before it, fails on its own.
TEST_F(VirtualDisk, SectorsReadAStepApartAnswerWritesAndFailuresOfTheirOwn) {
  constexpr uint32_t SECTORS = 20000;
  constexpr uint32_t STEP = 3;
  TempImage image(SECTORS);
  image.Write(0, Stamped(0, SECTORS));
  AddDisk(image);
  std::vector<uint8_t> expected = Stamped(0, SECTORS);
  const std::vector<uint8_t> written(512, 0xA7);
  ASSERT_TRUE(vpc::MarkBadSectors(HD0, 5001, 1));
  uint8_t sector[512];
  for (uint32_t lba = 0; lba < 15000; lba += STEP) {
    SCOPED_TRACE(lba);
    uint8_t status = Extended(0x42, lba, 1, sector);
    if (lba == 5001) {
      EXPECT_EQ(status, 0x10);
      continue;
    }
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(std::equal(sector, sector + 512, expected.begin() + lba * 512));
    // Now and then a sector just read, the next one and ones further ahead take new data.
    if (lba % 999 == 0) {
      for (uint32_t target : {lba, lba + STEP, lba + 100 * STEP, (lba + 3000 * STEP) % SECTORS}) {
        ASSERT_EQ(Extended(0x43, target, 1, const_cast<uint8_t*>(written.data())), 0);
        std::copy(written.begin(), written.end(), expected.begin() + target * 512);
      }
      ASSERT_EQ(Extended(0x42, lba, 1, sector), 0);
      ASSERT_TRUE(std::equal(sector, sector + 512, written.begin()));
    }
  }
  // Another program cuts the file short within the next sectors a step apart, and tells the
  // drive: those before its end are read.
  ASSERT_EQ(truncate(image.path().c_str(), 17000 * 512), 0);
  vpc::ReleaseCaches();
  for (uint32_t lba = 15000; lba < 18000; lba += STEP) {
    SCOPED_TRACE(lba);
    if (lba >= 17000) {
      EXPECT_EQ(Extended(0x42, lba, 1, sector), 0x10);
    } else {
      ASSERT_EQ(Extended(0x42, lba, 1, sector), 0);
      ASSERT_TRUE(std::equal(sector, sector + 512, expected.begin() + lba * 512));
    }
  }
}

// A copy whose buffer the program changes between the read and the write (a byte patched, a
// chunk zeroed as a failed read is) writes what the buffer holds; and sectors copied a moment
// before keep what they were copied from when their source is overwritten before the sync.
TEST_F(VirtualDisk, CopiesThroughOneBufferWriteWhatTheBufferHolds) {
  constexpr uint32_t SECTORS = 9000;
  struct Case {
    const char* what;
    uint32_t source, target, count;
    bool fromTheEnd;
  };
  const Case cases[] = {
      {"up, copied from the end", 100, 5000, 3000, true},
      {"down, copied from the start", 5000, 100, 3000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempImage image(SECTORS, 0);
    image.Write(0, Stamped(0, SECTORS));
    AddDisk(image);
    std::vector<uint8_t> expected = Stamped(0, SECTORS);
    std::vector<uint8_t> chunk(10 * 512);
    uint32_t offset = 0;
    for (uint32_t done = 0, k = 0; done < c.count; done += 10, ++k) {
      offset = c.fromTheEnd ? c.count - done - 10 : done;
      ASSERT_EQ(Extended(0x42, c.source + offset, 10, chunk.data()), 0);
      if (k % 7 == 3) chunk[511] ^= 0xFF;
      if (k % 11 == 5) std::fill(chunk.begin(), chunk.end(), 0);
      ASSERT_EQ(Extended(0x43, c.target + offset, 10, chunk.data()), 0);
      std::copy(chunk.begin(), chunk.end(), expected.begin() + (c.target + offset) * 512);
    }
    // The last chunk's source, which the drive still holds, takes other data.
    std::vector<uint8_t> other(10 * 512, 0xA5);
    ASSERT_EQ(Extended(0x43, c.source + offset, 10, other.data()), 0);
    std::copy(other.begin(), other.end(), expected.begin() + (c.source + offset) * 512);
    EXPECT_EQ(vpc::SyncDrive(HD0), 0);
    EXPECT_EQ(OnFile(image, 0, SECTORS), expected);
    vpc::RemoveDrives();
  }
}

// Writes may wait in the drive until a sync, but only where the file has its space already: on
// an image with holes a write that finds the host's file system full fails in the BIOS call.
TEST_F(VirtualDisk, WritesWaitForASyncOnlyWhereTheFileHasItsSpace) {
  TempImage sparse(4000), full(4000, 0x11);
  AddDisk(sparse);
  AddDisk(full);
  std::vector<uint8_t> data(10 * 512, 0x5C);
  ASSERT_EQ(Extended(0x43, 3000, 10, data.data()), 0);
  EXPECT_EQ(OnFile(sparse, 3000, 10), data) << "written through";

  Packet packet = MakePacket(3000, 10, data.data());
  ASSERT_EQ(WithBlock(0x43, 0x81, &packet).ah, 0);
  EXPECT_EQ(OnFile(full, 3000, 10), std::vector<uint8_t>(10 * 512, 0x11)) << "held back";
  std::vector<uint8_t> back(10 * 512);
  packet = MakePacket(3000, 10, back.data());
  ASSERT_EQ(WithBlock(0x42, 0x81, &packet).ah, 0);
  EXPECT_EQ(back, data) << "the drive reads what it holds back";
  EXPECT_EQ(vpc::SyncDrive(0x81), 0);
  EXPECT_EQ(OnFile(full, 3000, 10), data);
}

TEST_F(VirtualDisk, AWriteHeldBackThatFailsIsReportedByTheSync) {
  TempImage image(4000, 0x11);
  AddDisk(image);
  std::vector<uint8_t> data(10 * 512, 0x5C);
  ASSERT_EQ(Extended(0x43, 3000, 10, data.data()), 0);
  // The host refuses writes that far into a file from now on.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = {1000 * 512, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  uint8_t status = vpc::SyncDrive(HD0);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(status, 0xCC);
  EXPECT_EQ(vpc::SyncFailures(),
            std::vector<std::string>{"the writes to " + image.path() +
                                     " did not all reach it: writing them failed: File too large"});
  std::vector<uint8_t> back(10 * 512);
  ASSERT_EQ(Extended(0x42, 3000, 10, back.data()), 0);
  EXPECT_EQ(back, std::vector<uint8_t>(10 * 512, 0x11)) << "the drive holds what the file holds";
}

// A test that forks (as the UNDO tests do) while the drive writes in the background: the child,
// which has none of the parent's threads, still reads and writes the drive.
TEST_F(VirtualDisk, AForkedChildUsesTheDriveAsItsParentLeftIt) {
  TempImage image(9000, 0x11);
  AddDisk(image);
  std::vector<uint8_t> data(100 * 512, 0x5C);
  for (uint32_t lba = 0; lba < 6000; lba += 100) {
    ASSERT_EQ(Extended(0x43, lba, 100, data.data()), 0);
  }
  pid_t child = fork();
  if (child == 0) {
    std::vector<uint8_t> back(100 * 512), more(100 * 512, 0x6D);
    int failed = Extended(0x42, 5900, 100, back.data()) != 0 || back != data;
    for (uint32_t lba = 6000; lba < 9000; lba += 100)
      failed |= Extended(0x43, lba, 100, more.data());
    failed |= vpc::SyncDrive(HD0);
    _exit(failed);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(vpc::SyncDrive(HD0), 0);
  EXPECT_EQ(OnFile(image, 0, 6000), std::vector<uint8_t>(6000 * 512, 0x5C));
  EXPECT_EQ(OnFile(image, 6000, 3000), std::vector<uint8_t>(3000 * 512, 0x6D));
}

// Another program cuts the file short behind the drive's back: a request that the file still
// holds is answered although the megabyte around it can no longer be read whole.
// A key source that answers a wait with Enter and a poll with nothing.
void EnterOnWait(vpc::KeyWait why) {
  if (why == vpc::KeyWait::READ) vpc::PushKey(0x1C0D);
}

// Another program changes the file while the drive streams: a program's polls of the keyboard
// between reads leave the drive with what it read (a stream that checks for Esc keeps its
// window), and a wait for a key has the drive read its file afresh.
TEST_F(VirtualDisk, AKeyWaitReadsTheFileAfreshWhereKeyboardPollsDoNot) {
  TempImage image(4000);
  image.Write(0, Stamped(0, 4000));
  AddDisk(image);
  vpc::AttachKeyboard();
  vpc::SetKeySource(EnterOnWait);
  std::vector<uint8_t> buffer(10 * 512);
  ASSERT_EQ(Extended(0x42, 0, 10, buffer.data()), 0);
  ASSERT_EQ(Extended(0x42, 10, 10, buffer.data()), 0);  // a stream: the window is read
  std::vector<uint8_t> changed(512, 0xC3);
  int fd = open(image.path().c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_EQ(pwrite(fd, changed.data(), 512, 25 * 512), 512);
  close(fd);
  for (int i = 0; i < 2 * vpc::WAITING_POLLS; ++i) {
    RegisterBlock regs = {};
    regs.ah = 0x01;
    CallInterrupt(0x16, &regs, nullptr);
  }
  ASSERT_EQ(Extended(0x42, 20, 10, buffer.data()), 0);
  EXPECT_EQ(buffer, Stamped(20, 10)) << "the stream goes on in what the drive read";
  RegisterBlock regs = {};
  CallInterrupt(0x16, &regs, nullptr);
  EXPECT_EQ(regs.ax, 0x1C0D);
  ASSERT_EQ(Extended(0x42, 25, 1, buffer.data()), 0);
  EXPECT_TRUE(std::equal(changed.begin(), changed.end(), buffer.begin()));
  vpc::SetKeySource(nullptr);
}

TEST_F(VirtualDisk, AReadStillWorksWhereTheFileCannotFillTheCache) {
  TempImage image(4000);
  image.Write(0, Stamped(0, 4000));
  AddDisk(image);
  ASSERT_EQ(truncate(image.path().c_str(), 2000 * 512), 0);
  std::vector<uint8_t> buffer(10 * 512);
  EXPECT_EQ(Extended(0x42, 1990, 10, buffer.data()), 0);
  EXPECT_EQ(buffer, Stamped(1990, 10));
  EXPECT_EQ(Extended(0x42, 1995, 10, buffer.data()), 0x10);
}

// A stream of 10-sector reads over a file that another program cut short, its end inside a block
// that the drive reads ahead: every request that the file holds answers its sectors, every one
// that reaches past the end fails, none answers what the drive's buffers held before.
TEST_F(VirtualDisk, AStreamReadsWhatAFileCutShortStillHolds) {
  constexpr uint32_t SECTORS = 9000, END = 4995;
  TempImage image(SECTORS);
  image.Write(0, Stamped(0, SECTORS));
  AddDisk(image);
  std::vector<uint8_t> buffer(10 * 512);
  // A stream first, so that the drive's buffers hold sectors, then the cut.
  for (uint32_t lba = 6000; lba < 8500; lba += 10) {
    ASSERT_EQ(Extended(0x42, lba, 10, buffer.data()), 0);
  }
  ASSERT_EQ(truncate(image.path().c_str(), END * 512), 0);
  for (uint32_t lba = 0; lba < 7000; lba += 10) {
    SCOPED_TRACE(lba);
    if (lba + 10 > END) {
      ASSERT_EQ(Extended(0x42, lba, 10, buffer.data()), 0x10);
    } else {
      ASSERT_EQ(Extended(0x42, lba, 10, buffer.data()), 0);
      ASSERT_EQ(buffer, Stamped(lba, 10));
    }
  }
}

}  // namespace
