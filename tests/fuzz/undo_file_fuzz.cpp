// Fuzz target: any bytes as an UNDO file, checked by the restore's dry run on a virtual PC with
// one small hard disk. The dry run must come back with one of its results and write nothing.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "fuzz_support.h"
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
  std::string image = ScratchFile("korvana-undo-fuzz-disk");
  s_File = ScratchFile("korvana-undo-fuzz-input");
  WriteScratch(image, DISK_SECTORS * 512, nullptr, 0);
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
  WriteScratch(s_File, size, data, size);

  vpc::ClearCallCounts(0x80);
  gs_WriteEnabled = 0;
  int result = UndoApply(s_File.c_str());
  gs_WriteEnabled = 1;
  if (result < UNDO_OTHER_DISK || result > UNDO_OK) abort();
  if (vpc::CallCount(0x80, 0x03) != 0 || vpc::CallCount(0x80, 0x43) != 0) abort();
  if (IsRecording()) abort();
  return 0;
}
