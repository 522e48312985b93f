// The key script as the source of the virtual keyboard.
#include "host/headless.h"

#include <cstdlib>
#include <utility>

#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_keyboard.h"

namespace {

struct HeadlessRun {
  KeyScript script;
  size_t next = 0;
  ScreenshotFn shot;
  std::string finalShot;
};

HeadlessRun gs_Run;

void ScriptTurn(vpc::KeyWait) {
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
  gs_Run.shot = std::move(shot);
  gs_Run.finalShot = std::move(finalShot);
  vpc::SetKeySource(ScriptTurn);
}
