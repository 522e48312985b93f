// What every command-line action shares: its messages on standard error, and the console's
// environment (the drives detected, the UNDO recorder installed) around its run.
#pragma once

// "korvana: " and the message, on standard error.
void Complain(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs run(request) inside the environment, which is handed back after it: run's exit status,
// or refused when the environment cannot be set up.
int RunInEnvironment(int refused, int (*run)(const void* request), const void* request);
