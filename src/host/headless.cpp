// The key script as the source of the virtual keyboard.
#include "host/headless.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_keyboard.h"

namespace {

struct HeadlessRun {
  std::unique_ptr<KeyScriptReader> script;
  KeyScriptItem key;   // the last key or text item, typed one keystroke per turn
  uint64_t typed = 0;  // keystrokes of it typed so far
  ScreenshotFn shot;
  std::string finalShot;
};

HeadlessRun gs_Run;

// The next keystroke of the current key item, or none when it is all typed.
bool TypeNext() {
  const std::vector<uint16_t>& keys = gs_Run.key.keystrokes;
  if (keys.empty() || gs_Run.typed >= uint64_t{keys.size()} * gs_Run.key.repeat) return false;
  vpc::PushKey(keys[gs_Run.typed++ % keys.size()]);
  return true;
}

void ScriptTurn(vpc::KeyWait) {
  if (TypeNext()) return;
  KeyScriptItem item;
  std::string error;
  for (;;) {
    switch (gs_Run.script->Next(item, error)) {
      case KeyScriptReader::END:
        if (!gs_Run.finalShot.empty()) gs_Run.shot(gs_Run.finalShot);
        std::exit(EXIT_SCRIPT_EXHAUSTED);
      case KeyScriptReader::BAD:
        std::fprintf(stderr, "korvana: %s\n", error.c_str());
        std::exit(EXIT_BAD_SCRIPT);
      case KeyScriptReader::ITEM:
        break;
    }
    switch (item.kind) {
      case KeyScriptItem::SHOT:
        gs_Run.shot(item.file);
        break;
      case KeyScriptItem::WAIT:
        vpc::AdvanceClockMilliseconds(item.milliseconds);
        return;
      case KeyScriptItem::KEY:
        gs_Run.key = std::move(item);
        gs_Run.typed = 0;
        if (TypeNext()) return;
        break;
    }
  }
}

}  // namespace

void RunHeadless(std::unique_ptr<KeyScriptReader> script, ScreenshotFn shot,
                 std::string finalShot) {
  gs_Run.script = std::move(script);
  gs_Run.key = KeyScriptItem();
  gs_Run.typed = 0;
  gs_Run.shot = std::move(shot);
  gs_Run.finalShot = std::move(finalShot);
  vpc::SetKeySource(ScriptTurn);
}
