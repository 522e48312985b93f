// What every command-line action shares: its messages on standard error, the UNDO file made
// before it writes, and the console's environment (the drives detected, the UNDO recorder
// installed) around its run.
#pragma once

#include <string>

// "korvana: " and the message, on standard error.
void Complain(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs write(argument) with its writes recorded into the UNDO file undoFile, when that names
// one, before the action writes for real: false, with a message, when the file could not be
// made (nothing was written then).
bool RecordUndoFirst(const std::string& undoFile, int (*write)(void* argument), void* argument);

// Runs run(request) inside the environment, which is handed back after it: run's exit status,
// or refused when the environment cannot be set up.
int RunInEnvironment(int refused, int (*run)(const void* request), const void* request);
