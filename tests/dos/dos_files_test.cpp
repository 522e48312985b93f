// The file layer's writes: a name that is a drive (under any name) or no regular file is never
// opened for writing, an existing file is replaced, and a failed write removes only the file it
// wrote.
#include "dos/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bootmgr/menu_files.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"
#include "sector_editor/sector_transfer.h"
#include "support/file_bytes.h"
#include "support/temp_directory.h"
#include "surface/surface_report.h"
#include "undo/undo_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* WRITE_MODES[] = {"w", "wb", "wb+"};

// Sector i of the image is filled with i + 1: a truncated or rewritten image shows.
Bytes ImageBytes() {
  Bytes bytes(64 * 512);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i / 512 + 1);
  return bytes;
}

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::Reset();
    image = dir.Path("a.img");
    WriteFileBytes(image, ImageBytes());
    std::string message;
    ASSERT_TRUE(vpc::AddHardDisk(image, {}, message)) << message;
  }
  void TearDown() override { vpc::Reset(); }

  bool ImageUnchanged() const { return ReadFileBytes(image) == ImageBytes(); }

  // Opens name for writing, writes text and closes it: the file written, or none.
  static WrittenFile Write(const std::string& name, const std::string& text) {
    WrittenFile written;
    std::FILE* f = FileOpenToWrite(name.c_str(), "wb", &written);
    EXPECT_NE(f, nullptr) << name;
    if (f == nullptr) return written;
    EXPECT_EQ(FileWrite(text.data(), 1, text.size(), f), text.size());
    EXPECT_EQ(FileClose(f), 0);
    return written;
  }

  static bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
  }

  TempDirectory dir{"korvana-dos"};
  std::string image;
};

TEST_F(DosFilesTest, DrivesAndOtherThanRegularFilesAreNeverOpenedForWriting) {
  ASSERT_EQ(mkdir(dir.Path("sub").c_str(), 0777), 0);
  ASSERT_EQ(symlink(image.c_str(), dir.Path("link.img").c_str()), 0);
  ASSERT_EQ(link(image.c_str(), dir.Path("hard.img").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0666), 0);
  // With a reader, so that an open for writing that let the FIFO through would not wait.
  int reader = open(dir.Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", dir.Path("sock").c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    std::string name;
    FileWriteCheck check;
  };
  const Case cases[] = {
      {image, FILE_IS_DRIVE},
      {dir.Path("link.img"), FILE_IS_DRIVE},
      {dir.Path("sub/../a.img"), FILE_IS_DRIVE},
      {dir.Path("hard.img"), FILE_IS_DRIVE},
      {"/dev/null", FILE_NOT_REGULAR},
      {dir.Path("fifo"), FILE_NOT_REGULAR},
      {dir.Path("sock"), FILE_NOT_REGULAR},
      {dir.Path("sub"), FILE_NOT_REGULAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileWriteRefusal(c.name.c_str()), c.check);
    for (const char* mode : WRITE_MODES) {
      SCOPED_TRACE(mode);
      WrittenFile written;
      EXPECT_EQ(FileOpenToWrite(c.name.c_str(), mode, &written), nullptr);
      EXPECT_EQ(errno, EPERM);
      EXPECT_FALSE(written.opened);
      EXPECT_EQ(FileOpen(c.name.c_str(), mode), nullptr);
    }
    EXPECT_TRUE(ImageUnchanged());
  }
  close(sock);
  close(reader);
  std::FILE* read = FileOpen(image.c_str(), "rb");
  EXPECT_NE(read, nullptr) << "a drive may still be read";
  if (read != nullptr) FileClose(read);
}

TEST_F(DosFilesTest, EveryWriterRefusesTheDrive) {
  ASSERT_EQ(symlink(image.c_str(), dir.Path("link.img").c_str()), 0);
  for (const std::string& name : {image, dir.Path("link.img")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(UndoBegin(name.c_str()), -1);
    EXPECT_EQ(IsRecording(), 0);
    EXPECT_EQ(WriteMenuFile(name.c_str()), -1);
    EXPECT_EQ(SectorFileTransfer(0, 0, 1, 0, name.c_str(), 'S'), TRANSFER_OPEN_FAILED);
    SurfaceReport report;
    EXPECT_FALSE(report.Open(name.c_str()));
    EXPECT_TRUE(ImageUnchanged());
    EXPECT_TRUE(Exists(name));
  }
}

TEST_F(DosFilesTest, ANameSwappedToTheDriveAfterItsCheckIsStillRefused) {
  // The name flips between a regular file and a link to the drive while it is opened again and
  // again: whatever the moment of the swap, only the regular file is ever opened.
  std::string name = dir.Path("flip"), regular = dir.Path("regular"), swap = dir.Path("swap");
  WriteFileBytes(regular, {1, 2, 3});
  struct stat regularStatus;
  ASSERT_EQ(stat(regular.c_str(), &regularStatus), 0);
  ASSERT_EQ(link(regular.c_str(), name.c_str()), 0);
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    for (bool toDrive = true; !stop; toDrive = !toDrive) {
      unlink(swap.c_str());
      int made =
          toDrive ? symlink(image.c_str(), swap.c_str()) : link(regular.c_str(), swap.c_str());
      if (made == 0) rename(swap.c_str(), name.c_str());
    }
  });
  int opened = 0, refused = 0;
  for (int i = 0; i < 3000; ++i) {
    WrittenFile written;
    std::FILE* f = FileOpenToWrite(name.c_str(), "wb", &written);
    if (f == nullptr) {
      ++refused;
      continue;
    }
    ++opened;
    struct stat status;
    EXPECT_EQ(fstat(fileno(f), &status), 0);
    EXPECT_EQ(status.st_ino, regularStatus.st_ino) << "only the regular file is opened";
    FileClose(f);
  }
  stop = true;
  flipper.join();
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(ImageUnchanged());
}

TEST_F(DosFilesTest, AnExistingRegularFileIsReplaced) {
  for (const char* mode : WRITE_MODES) {
    SCOPED_TRACE(mode);
    std::string name = dir.Path("old.txt");
    WriteFileBytes(name, Bytes(5000, 'x'));
    EXPECT_EQ(FileWriteRefusal(name.c_str()), FILE_WRITABLE);
    WrittenFile written;
    std::FILE* f = FileOpenToWrite(name.c_str(), mode, &written);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(written.opened);
    EXPECT_EQ(FileWrite("new", 1, 3, f), 3u);
    EXPECT_EQ(FileClose(f), 0);
    EXPECT_EQ(ReadFileText(name), "new");
  }
  EXPECT_EQ(FileWriteRefusal(dir.Path("absent").c_str()), FILE_WRITABLE);
}

TEST_F(DosFilesTest, AFailedWriteRemovesOnlyTheFileItWrote) {
  std::string name = dir.Path("out.bin"), other = dir.Path("other.bin");

  WrittenFile written = Write(name, "partial");
  RemovePartialFile(name.c_str(), written);
  EXPECT_FALSE(Exists(name)) << "the file written is removed";

  // Written through a link: the file is removed, the link left dangling.
  std::string target = dir.Path("target.bin"), via = dir.Path("link.bin");
  ASSERT_EQ(symlink(target.c_str(), via.c_str()), 0);
  written = Write(via, "partial");
  RemovePartialFile(via.c_str(), written);
  EXPECT_FALSE(Exists(target));

  // The name names something else by the time of the removal: that stays.
  written = Write(name, "partial");
  WriteFileBytes(other, {7, 7, 7});
  ASSERT_EQ(rename(other.c_str(), name.c_str()), 0);
  RemovePartialFile(name.c_str(), written);
  EXPECT_EQ(ReadFileBytes(name), Bytes({7, 7, 7})) << "another file swapped in stays";

  written = Write(name, "partial");
  ASSERT_EQ(unlink(name.c_str()), 0);
  ASSERT_EQ(symlink(image.c_str(), name.c_str()), 0);
  RemovePartialFile(name.c_str(), written);
  EXPECT_TRUE(Exists(name));
  EXPECT_TRUE(ImageUnchanged()) << "a link to the drive swapped in stays, and so does the drive";

  WriteFileBytes(other, {1});
  RemovePartialFile(other.c_str(), WrittenFile{});
  EXPECT_TRUE(Exists(other)) << "nothing is removed for a file never opened";
}

}  // namespace
