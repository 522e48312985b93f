// The console on the host: the virtual PC is set up from the host options, then the program runs
// with its own options.
#include "frame/entry.h"
#include "host/console_host.h"

int main(int argc, char** argv) {
  return RunConsoleHost(argc, argv, ProgramMain);
}
