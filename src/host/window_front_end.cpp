// The window front end: the VGA picture of the virtual PC in an SDL window, pixel for pixel (a
// larger window shows it at a whole multiple), and the window's keys as BIOS keystrokes.
//
// Closing the window (or SIGINT / SIGTERM, which SDL turns into the same request) types Ctrl-C:
// the program's Ctrl-Break, which ends it through its normal way out unless it is in a part that
// must not be cut short. A bell flashes the picture, since SDL has no beep.
#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "host/front_end.h"
#include "host/front_end_waits.h"
#include "host/key_script.h"
#include "host/window_front_end_keys.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_video.h"

namespace {

constexpr const char* TITLE = "Korvana";
constexpr uint64_t FLASH_US = 100000;
constexpr uint8_t FLASH_ALPHA = 96;
constexpr size_t PICTURE_BYTES = vpc::VGA_WIDTH * vpc::VGA_HEIGHT * 3;

class WindowFrontEnd : public FrontEnd {
 public:
  bool Start(std::string& message) override;
  void Stop() override;
  void Resume() override;

 private:
  static void Turn(vpc::KeyWait why);
  void TakeTurn(vpc::KeyWait why);
  void Handle(const SDL_Event& event);
  void Show(bool always);
  void Queue(const std::vector<uint16_t>& keystrokes);

  static WindowFrontEnd* running_;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint8_t> picture_ = std::vector<uint8_t>(PICTURE_BYTES);
  std::vector<uint8_t> shown_ = std::vector<uint8_t>(PICTURE_BYTES);
  bool shownOnce_ = false;
  std::deque<uint16_t> keys_;  // typed, waiting for room in the keyboard buffer
  bool skipText_ = false;      // the text input of a key already taken with Ctrl or Alt
  LiveWaits waits_;
  uint64_t flashEnd_ = 0;
  bool flashing_ = false;
};

WindowFrontEnd* WindowFrontEnd::running_;

bool WindowFrontEnd::Start(std::string& message) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    message = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             vpc::VGA_WIDTH, vpc::VGA_HEIGHT, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    SDL_RenderSetLogicalSize(renderer_, vpc::VGA_WIDTH, vpc::VGA_HEIGHT);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 vpc::VGA_WIDTH, vpc::VGA_HEIGHT);
  }
  if (texture_ == nullptr) {
    message = std::string("cannot open a window: ") + SDL_GetError();
    Stop();
    return false;
  }
  SDL_StartTextInput();
  waits_.Restart();
  running_ = this;
  vpc::SetKeySource(Turn);
  Show(true);
  return true;
}

void WindowFrontEnd::Stop() {
  vpc::SetKeySource(nullptr);
  running_ = nullptr;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

// The window stays while the DOS shell has the terminal; the time in the shell does not pass.
void WindowFrontEnd::Resume() {
  waits_.Restart();
  Show(true);
}

void WindowFrontEnd::Turn(vpc::KeyWait why) {
  if (running_ != nullptr) running_->TakeTurn(why);
}

// When the program looks for a key and finds none: time passes, a bell starts a flash, the
// picture is shown when it changed, and the window's events are taken, of which the keys go
// into the keyboard buffer as far as it has room.
void WindowFrontEnd::TakeTurn(vpc::KeyWait why) {
  waits_.PassTime();
  bool flashChanged = false;
  if (waits_.BellRang()) {
    flashEnd_ = MonotonicMicroseconds() + FLASH_US;
    flashing_ = flashChanged = true;
  } else if (flashing_ && MonotonicMicroseconds() >= flashEnd_) {
    flashing_ = false;
    flashChanged = true;
  }
  if (waits_.RefreshDue(why) || flashChanged) Show(flashChanged);
  if (keys_.empty()) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, waits_.Timeout(why)) != 0) {
      Handle(event);
      while (SDL_PollEvent(&event) != 0) Handle(event);
    }
  }
  while (!keys_.empty() && vpc::PushKey(keys_.front())) keys_.pop_front();
  waits_.Returned();
}

void WindowFrontEnd::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Queue({*NamedKeystroke("Ctrl-C")});
      break;
    case SDL_KEYDOWN: {
      std::vector<uint16_t> keystrokes = WindowKeystrokes(event.key.keysym);
      skipText_ = !keystrokes.empty();
      Queue(keystrokes);
      break;
    }
    case SDL_TEXTINPUT:
      if (!skipText_) Queue(WindowTextKeystrokes(event.text.text));
      skipText_ = false;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Show(true);
      }
      break;
    default:
      break;
  }
}

void WindowFrontEnd::Queue(const std::vector<uint16_t>& keystrokes) {
  keys_.insert(keys_.end(), keystrokes.begin(), keystrokes.end());
}

void WindowFrontEnd::Show(bool always) {
  vpc::RenderRgb(picture_.data());
  if (!always && shownOnce_ && picture_ == shown_) return;
  shown_.swap(picture_);
  shownOnce_ = true;
  SDL_UpdateTexture(texture_, nullptr, shown_.data(), vpc::VGA_WIDTH * 3);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  if (flashing_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, FLASH_ALPHA);
    SDL_RenderFillRect(renderer_, nullptr);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace

std::unique_ptr<FrontEnd> MakeWindowFrontEnd() {
  return std::make_unique<WindowFrontEnd>();
}
