// File operations of the console. Each runs with the disk swap filter switched on, as DOS was
// started with it; results are those of the library call, and callers report failures.
#pragma once

#include <sys/stat.h>

#include <cstdio>

std::FILE* FileOpen(const char* name, const char* mode);
int FileClose(std::FILE* f);
size_t FileRead(void* buffer, size_t size, size_t count, std::FILE* f);
size_t FileWrite(const void* buffer, size_t size, size_t count, std::FILE* f);
int FileGetc(std::FILE* f);
int FilePutc(int c, std::FILE* f);
int FileExists(const char* name, int mode);  // -1 when the file is absent
int FileSeek(std::FILE* f, long offset, int whence);
int FileDelete(const char* name);
int FileStat(const char* name, struct stat* status);
// Removes what a failed write left of the file name, when it is a regular file: a name that
// pointed at a device (/dev/full, say) keeps its device.
void RemovePartialFile(const char* name);
int FileEof(std::FILE* f);
int FilePrintf(std::FILE* f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int FileFlush(std::FILE* f);
// Flushes the stream and has the system put the file's data on stable storage: 0, or EOF.
int FileSync(std::FILE* f);
