/*
 * Runs a shell command through a pipe between two cache releases; the second follows pclose, when
 * the command has ended and its output is complete.
 */
#include "support/peer_command.h"

#include <cstdio>

#include "platform/virtual/virtual_disk.h"

std::string RunPeer(const std::string& command, int* status) {
  vpc::ReleaseCaches();
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    *status = -1;
    return out;
  }
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  *status = pclose(pipe);
  vpc::ReleaseCaches();
  return out;
}
