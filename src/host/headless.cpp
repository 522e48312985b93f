// The key script as the source of the virtual keyboard.
#include "host/headless.h"

#include <cstdlib>
#include <utility>

#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_keyboard.h"

namespace {

// A program that checks the keyboard once and goes on (flushing it before a question) is not
// waiting for a key: the script goes on only at the second check in a row that finds none.
constexpr int WAITING_POLLS = 2;

struct HeadlessRun {
  KeyScript script;
  size_t next = 0;
  int emptyPolls = 0;  // since the last keystroke the script gave
  ScreenshotFn shot;
  std::string finalShot;
};

HeadlessRun gs_Run;

void ScriptTurn(vpc::KeyWait why) {
  if (why == vpc::KeyWait::POLL && ++gs_Run.emptyPolls < WAITING_POLLS) return;
  while (gs_Run.next < gs_Run.script.items.size()) {
    const KeyScriptItem& item = gs_Run.script.items[gs_Run.next++];
    switch (item.kind) {
      case KeyScriptItem::SHOT:
        gs_Run.shot(item.file);
        break;
      case KeyScriptItem::WAIT:
        vpc::AdvanceClockMilliseconds(item.milliseconds);
        return;
      case KeyScriptItem::KEY:
        vpc::PushKey(item.keystroke);
        gs_Run.emptyPolls = 0;
        return;
    }
  }
  if (!gs_Run.finalShot.empty()) gs_Run.shot(gs_Run.finalShot);
  std::exit(EXIT_SCRIPT_EXHAUSTED);
}

}  // namespace

void RunHeadless(KeyScript script, ScreenshotFn shot, std::string finalShot) {
  gs_Run.script = std::move(script);
  gs_Run.next = 0;
  gs_Run.emptyPolls = 0;
  gs_Run.shot = std::move(shot);
  gs_Run.finalShot = std::move(finalShot);
  vpc::SetKeySource(ScriptTurn);
}
