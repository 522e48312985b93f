// The console's front ends: what shows the virtual PC's screen and feeds it keys. One runs at a
// time, from before the program starts until it ends, also when it ends through exit().
//
//   terminal  the character cells on the terminal (ncursesw), the terminal's keys
//   window    the VGA picture in an SDL window, the window's keys
//   headless  a key script feeds the keys, nothing is shown
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/host_options.h"
#include "host/key_script.h"

enum class FrontEndKind { TERMINAL, WINDOW, HEADLESS };

// The front end the options ask for: headless with --keys, the window with --window, else the
// terminal when standard input and output both are one (onTerminal). None, with a message, when
// nothing could show the screen.
std::optional<FrontEndKind> ChooseFrontEnd(const HostOptions& options, bool onTerminal,
                                           std::string& message);

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Takes over the terminal or opens the window and becomes the keyboard's key source; false,
  // with a message, when it cannot.
  virtual bool Start(std::string& message) = 0;
  virtual void Stop() = 0;
  // Steps aside while another program (the DOS shell) has the terminal, and comes back drawing
  // everything anew. The virtual clock stands still meanwhile.
  virtual void Suspend() {}
  virtual void Resume() {}
};

std::unique_ptr<FrontEnd> MakeTerminalFrontEnd();
std::unique_ptr<FrontEnd> MakeWindowFrontEnd();
std::unique_ptr<FrontEnd> MakeHeadlessFrontEnd(std::unique_ptr<KeyScriptReader> script);

// Starts frontEnd as the running one; when the program ends, the screen is written as
// finalShot (PNG and text; none when empty) before the front end stops. Call after the virtual
// PC's devices are attached.
bool StartFrontEnd(std::unique_ptr<FrontEnd> frontEnd, std::string finalShot, std::string& message);
// Takes the final screenshot and stops the running front end; runs at exit() too, and does
// nothing once done.
void StopFrontEnd();
void SuspendFrontEnd();
void ResumeFrontEnd();
