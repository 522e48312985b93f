// File operations of the console. Each runs with the disk swap filter switched on, as DOS was
// started with it; results are those of the library call, and callers report failures. A file the
// console writes is only ever a regular file that is none of its drives: every open for writing
// goes through the one checked open here.
#pragma once

#include <sys/stat.h>

#include <cstdio>

// Whether a name may be opened for writing.
enum FileWriteCheck {
  FILE_WRITABLE,     // a regular file that is no drive, or a name yet to be made
  FILE_IS_DRIVE,     // the file or device of a drive, under any name
  FILE_NOT_REGULAR,  // a device, FIFO, socket, directory, ...
};

// The file that an open for writing reached, so that a failed write removes that file and no
// other that its name may name by then.
struct WrittenFile {
  dev_t device = 0;
  ino_t inode = 0;
  bool opened = false;
};

// What name is now, for a dialog that asks for a file to write. A name that cannot be looked at
// counts as writable: its open reports the failure.
FileWriteCheck FileWriteRefusal(const char* name);

// Opens name with a mode that reads ("rb"); any other mode ("wb", "wb+", "w") is the checked open
// of FileOpenToWrite.
std::FILE* FileOpen(const char* name, const char* mode);
// Opens name for writing: refused (null, errno EPERM) unless FileWriteRefusal allows it, checked
// again on the opened descriptor (the name may have been swapped in between), and only then
// emptied for a "w" mode. A FIFO or device is never waited for or made the controlling terminal.
// *written names the file opened.
std::FILE* FileOpenToWrite(const char* name, const char* mode, WrittenFile* written);
int FileClose(std::FILE* f);
size_t FileRead(void* buffer, size_t size, size_t count, std::FILE* f);
size_t FileWrite(const void* buffer, size_t size, size_t count, std::FILE* f);
int FileGetc(std::FILE* f);
int FilePutc(int c, std::FILE* f);
int FileExists(const char* name, int mode);  // -1 when the file is absent
int FileSeek(std::FILE* f, long offset, int whence);
int FileDelete(const char* name);
int FileStat(const char* name, struct stat* status);
// Removes what a failed write left of the file written, when name (or the file a link of that
// name leads to) is still that file: a name swapped to another file, device or drive since the
// open keeps it.
void RemovePartialFile(const char* name, const WrittenFile& written);
int FileEof(std::FILE* f);
int FilePrintf(std::FILE* f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int FileFlush(std::FILE* f);
// Flushes the stream and has the system put the file's data on stable storage: 0, or EOF.
int FileSync(std::FILE* f);
