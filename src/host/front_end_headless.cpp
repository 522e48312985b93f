// The headless front end: the key script feeds the keys; the screen shows only in screenshots.
#include <utility>

#include "host/front_end.h"
#include "host/headless.h"
#include "host/screenshot.h"
#include "platform/virtual/virtual_keyboard.h"

namespace {

class HeadlessFrontEnd : public FrontEnd {
 public:
  explicit HeadlessFrontEnd(std::unique_ptr<KeyScriptReader> script) : script_(std::move(script)) {}

  // A script that runs out ends the process: the final screenshot is taken on the way out.
  bool Start(std::string&) override {
    RunHeadless(
        std::move(script_), [](const std::string& path) { WriteScreenshot(path); }, "");
    return true;
  }

  void Stop() override { vpc::SetKeySource(nullptr); }

 private:
  std::unique_ptr<KeyScriptReader> script_;
};

}  // namespace

std::unique_ptr<FrontEnd> MakeHeadlessFrontEnd(std::unique_ptr<KeyScriptReader> script) {
  return std::make_unique<HeadlessFrontEnd>(std::move(script));
}
