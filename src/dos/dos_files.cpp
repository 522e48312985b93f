/*
 * Wraps the C library's file calls so that the swap filter is on while each runs and back in its
 * former state afterwards. An open for writing passes from FileOpen or FileOpenToWrite to
 * CheckedOpen, which checks the name, opens it without emptying it, checks the descriptor and only
 * then truncates. The identity it stores in WrittenFile is what RemovePartialFile later compares
 * before it deletes anything.
 */
#include "dos/dos_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "dos/swap_filter_switch.h"
#include "platform/host_drives.h"

namespace {

// Runs call with the filter switched on for DOS, then puts the filter back as it was.
template <typename Call>
auto WithDos(Call call) {
  int saved = SwapFilterEnterDos();
  auto result = call();
  SwapFilterLeaveDos(saved);
  return result;
}

bool IsStandardStream(std::FILE* f) {
  return f == stdin || f == stdout || f == stderr;
}

FileWriteCheck CheckStatus(const struct stat& status) {
  // The drive test comes first, because a drive may be a regular file and would otherwise pass as
  // writable.
  if (HostDriveOfFile(status) >= 0) return FILE_IS_DRIVE;
  return S_ISREG(status.st_mode) ? FILE_WRITABLE : FILE_NOT_REGULAR;
}

// stat follows links, so a link is judged by what it leads to.
FileWriteCheck CheckName(const char* name) {
  struct stat status;
  return stat(name, &status) == 0 ? CheckStatus(status) : FILE_WRITABLE;
}

// Never O_TRUNC: a file is emptied only after the descriptor has passed the check. Non-blocking,
// so that a FIFO without a reader fails the open instead of waiting for one.
int WriteOpenFlags(const char* mode) {
  // "wb+" gives O_RDWR with O_CREAT. A mode that starts with 'r' never creates the file.
  int flags = std::strchr(mode, '+') != nullptr ? O_RDWR : O_WRONLY;
  if (mode[0] != 'r') flags |= O_CREAT;
  if (mode[0] == 'a') flags |= O_APPEND;
  return flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
}

// Checks the opened descriptor itself and readies it for the stream: emptied for a "w" mode,
// blocking again. False (errno set) when it must not be written.
bool AdmitDescriptor(int fd, const char* mode, struct stat* status) {
  if (fstat(fd, status) != 0) return false;
  if (CheckStatus(*status) != FILE_WRITABLE) {
    errno = EPERM;
    return false;
  }
  // Emptying comes after the check, so a refused file keeps its contents. "r+" and "a" modes keep
  // them in any case.
  if (mode[0] == 'w' && ftruncate(fd, 0) != 0) return false;
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

std::FILE* CheckedOpen(const char* name, const char* mode, WrittenFile* written) {
  *written = {};
  // Checked before the open as well, since opening a device can already act on it.
  if (CheckName(name) != FILE_WRITABLE) {
    errno = EPERM;
    return nullptr;
  }
  int fd = open(name, WriteOpenFlags(mode), 0666);
  if (fd < 0) return nullptr;
  struct stat status;
  // Once fdopen succeeds the stream owns the descriptor, and fclose closes it. Until then it has
  // to be closed here.
  std::FILE* f = AdmitDescriptor(fd, mode, &status) ? fdopen(fd, mode) : nullptr;
  if (f == nullptr) {
    // close may change errno, which has to tell the caller why the open failed.
    int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
  }
  *written = {status.st_dev, status.st_ino, true};
  return f;
}

// Whether path itself (not a link) is the file written.
bool IsWrittenFile(const char* path, const WrittenFile& written) {
  struct stat status;
  return lstat(path, &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == written.device &&
         status.st_ino == written.inode;
}

}  // namespace

FileWriteCheck FileWriteRefusal(const char* name) {
  return WithDos([&] { return CheckName(name); });
}

std::FILE* FileOpen(const char* name, const char* mode) {
  // "r+" also starts with 'r' but writes, so it takes the checked open.
  if (mode[0] == 'r' && std::strchr(mode, '+') == nullptr) {
    return WithDos([&] { return std::fopen(name, mode); });
  }
  WrittenFile written;
  return FileOpenToWrite(name, mode, &written);
}

std::FILE* FileOpenToWrite(const char* name, const char* mode, WrittenFile* written) {
  return WithDos([&] { return CheckedOpen(name, mode, written); });
}

int FileClose(std::FILE* f) {
  return WithDos([&] { return std::fclose(f); });
}

size_t FileRead(void* buffer, size_t size, size_t count, std::FILE* f) {
  return WithDos([&] { return std::fread(buffer, size, count, f); });
}

size_t FileWrite(const void* buffer, size_t size, size_t count, std::FILE* f) {
  return WithDos([&] { return std::fwrite(buffer, size, count, f); });
}

int FileGetc(std::FILE* f) {
  return WithDos([&] { return std::fgetc(f); });
}

int FilePutc(int c, std::FILE* f) {
  return WithDos([&] { return std::fputc(c, f); });
}

// 0 means yes. mode is that of access(), so -1 can also mean that the file is there but the access
// asked for is denied.
int FileExists(const char* name, int mode) {
  return WithDos([&] { return access(name, mode) == 0 ? 0 : -1; });
}

int FileSeek(std::FILE* f, long offset, int whence) {
  return WithDos([&] { return std::fseek(f, offset, whence); });
}

int FileDelete(const char* name) {
  return WithDos([&] { return std::remove(name); });
}

int FileStat(const char* name, struct stat* status) {
  return WithDos([&] { return stat(name, status); });
}

void RemovePartialFile(const char* name, const WrittenFile& written) {
  // A failed open leaves opened false, so a caller may come here without knowing how far it got.
  if (!written.opened) return;
  WithDos([&] {
    // Resolving the links first makes unlink remove the file itself and not a link that leads to
    // it. A name that leads nowhere gives null, which free accepts.
    char* path = realpath(name, nullptr);
    if (path != nullptr && IsWrittenFile(path, written)) unlink(path);
    std::free(path);
    // WithDos keeps the result of its call in a variable, so the lambda has to return a value.
    return 0;
  });
}

int FileEof(std::FILE* f) {
  return WithDos([&] { return std::feof(f); });
}

int FilePrintf(std::FILE* f, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The standard streams leave the filter as it is. The test is on the stream, so redirecting one
  // changes nothing.
  int result = IsStandardStream(f) ? std::vfprintf(f, fmt, args)
                                   : WithDos([&] { return std::vfprintf(f, fmt, args); });
  va_end(args);
  return result;
}

int FileFlush(std::FILE* f) {
  if (IsStandardStream(f)) return std::fflush(f);
  return WithDos([&] { return std::fflush(f); });
}

int FileSync(std::FILE* f) {
  return WithDos([&] {
    // fsync sees only what has left the stream's own buffer, so the flush has to come first.
    if (std::fflush(f) != 0) return EOF;
    return fsync(fileno(f)) == 0 ? 0 : EOF;
  });
}
