#include "dos/dos_files.h"

#include <unistd.h>

#include <cstdarg>

#include "dos/swap_filter_switch.h"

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

}  // namespace

std::FILE* FileOpen(const char* name, const char* mode) {
  return WithDos([&] { return std::fopen(name, mode); });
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

void RemovePartialFile(const char* name) {
  struct stat status;
  if (FileStat(name, &status) == 0 && S_ISREG(status.st_mode)) FileDelete(name);
}

int FileEof(std::FILE* f) {
  return WithDos([&] { return std::feof(f); });
}

int FilePrintf(std::FILE* f, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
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
    if (std::fflush(f) != 0) return EOF;
    return fsync(fileno(f)) == 0 ? 0 : EOF;
  });
}
