/*
 * Gives the command-line actions one frame: RunInEnvironment puts the UNDO recorder in place
 * before the environment is set up, and cleans up after a failed set-up as well as after a run.
 * Inside a run, a writing action hands its callback to RecordUndoFirst and writes for real once
 * that returns true.
 */
#include "batch/action_environment.h"

#include <cstdarg>
#include <cstdio>

#include "frame/environment.h"
#include "undo/undo_file.h"
#include "undo/undo_menu.h"

void Complain(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::fputs("korvana: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
}

bool RecordUndoFirst(const std::string& undoFile, int (*write)(void* argument), void* argument) {
  if (undoFile.empty() || RecordUndoFile(undoFile.c_str(), write, argument) == 0) return true;
  Complain("the UNDO file %s could not be made: nothing was written", undoFile.c_str());
  return false;
}

int RunInEnvironment(int refused, int (*run)(const void* request), const void* request) {
  InstallUndo();
  if (InitEnvironment() != 0) {
    CleanupEnvironment();
    return refused;
  }
  int status = run(request);
  CleanupEnvironment();
  return status;
}
