// Choosing the front end, and the one that runs.
#include "host/front_end.h"

#include <cstdlib>
#include <utility>

#include "host/screenshot.h"

namespace {

// Null while no front end runs. It is set only once Start has succeeded, so StopFrontEnd never
// stops one that failed to start.
std::unique_ptr<FrontEnd> gs_FrontEnd;
std::string gs_FinalShot;
bool gs_StopAtExit;

}  // namespace

std::optional<FrontEndKind> ChooseFrontEnd(const HostOptions& options, bool onTerminal,
                                           std::string& message) {
  // The order decides: --keys gives a headless run even on a terminal, and the terminal comes last
  // because it needs no option.
  if (!options.keys.empty()) return FrontEndKind::HEADLESS;
  if (options.window) return FrontEndKind::WINDOW;
  if (onTerminal) return FrontEndKind::TERMINAL;
  message =
      "standard input and output are not a terminal, so the screen cannot be shown there: "
      "use --window for a window, or --keys FILE to run headless";
  return std::nullopt;
}

bool StartFrontEnd(std::unique_ptr<FrontEnd> frontEnd, std::string finalShot,
                   std::string& message) {
  StopFrontEnd();
  if (!frontEnd->Start(message)) return false;
  gs_FrontEnd = std::move(frontEnd);
  gs_FinalShot = std::move(finalShot);
  // Registered once per process, however often a front end starts; with none running, the handler
  // returns at once.
  if (!gs_StopAtExit) {
    std::atexit(StopFrontEnd);
    gs_StopAtExit = true;
  }
  return true;
}

void StopFrontEnd() {
  if (gs_FrontEnd == nullptr) return;
  // The shot comes before Stop.
  if (!gs_FinalShot.empty()) WriteScreenshot(gs_FinalShot);
  gs_FrontEnd->Stop();
  gs_FrontEnd.reset();
}

void SuspendFrontEnd() {
  if (gs_FrontEnd != nullptr) gs_FrontEnd->Suspend();
}

void ResumeFrontEnd() {
  if (gs_FrontEnd != nullptr) gs_FrontEnd->Resume();
}
