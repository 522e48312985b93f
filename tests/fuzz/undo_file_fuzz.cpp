// Fuzz target: any bytes as an UNDO file, checked by the restore's dry run on a virtual PC with
// one small hard disk. The dry run must come back with one of its results and write nothing.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_pc.h"
#include "undo/undo_file.h"

namespace {

constexpr uint64_t DISK_SECTORS = 4032;  // 4 cylinders of 16 heads and 63 sectors

std::string s_File;

// A sparse disk image and the file the inputs go to, both removed at exit.
bool SetUpOnce() {
  static bool done = false;
  if (done) return true;
  char directory[] = "/tmp/korvana-undo-fuzz-XXXXXX";
  if (mkdtemp(directory) == nullptr) return false;
  static std::string image = std::string(directory) + "/disk.img";
  s_File = std::string(directory) + "/input.und";
  static std::string folder = directory;
  std::FILE* f = std::fopen(image.c_str(), "wb");
  if (f == nullptr || ftruncate(fileno(f), DISK_SECTORS * 512) != 0) return false;
  std::fclose(f);
  std::atexit([] {
    unlink(image.c_str());
    unlink(s_File.c_str());
    rmdir(folder.c_str());
  });
  vpc::Reset();
  std::string message;
  if (!vpc::AddHardDisk(image, {}, message) || InitDrives() != 0) return false;
  gs_UndoSink = &UNDO_RECORDER;
  done = true;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!SetUpOnce()) abort();
  std::FILE* f = std::fopen(s_File.c_str(), "wb");
  if (f == nullptr) abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);

  vpc::ClearCallCounts(0x80);
  gs_WriteEnabled = 0;
  int result = UndoApply(s_File.c_str());
  gs_WriteEnabled = 1;
  if (result < UNDO_WRITE_FAILED || result > UNDO_OK) abort();
  if (vpc::CallCount(0x80, 0x03) != 0 || vpc::CallCount(0x80, 0x43) != 0) abort();
  if (IsRecording()) abort();
  return 0;
}
