// The window front end: the VGA picture of the virtual PC in an SDL window, pixel for pixel (a
// larger window shows it at a whole multiple), and the window's keys as BIOS keystrokes.
//
// Closing the window (or SIGINT / SIGTERM, which SDL turns into the same request) types Ctrl-C:
// the program's Ctrl-Break, which ends it through its normal way out unless it is in a part that
// must not be cut short. A bell flashes the picture, since SDL has no beep. What SDL and the
// libraries under it would say on their own stays unsaid: the front end's messages tell the user
// what went wrong, with SDL's error.
#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "host/front_end.h"
#include "host/front_end_waits.h"
#include "host/pc_keystrokes.h"
#include "host/window_front_end_keys.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_video.h"

namespace {

constexpr const char* TITLE = "Korvana";
constexpr uint64_t FLASH_US = 100000;
constexpr int FLASH_ALPHA = 96;  // of 255: how much white a flash lays over the picture
constexpr size_t PICTURE_PIXELS = vpc::VGA_WIDTH * vpc::VGA_HEIGHT;

// SDL's stand-in drivers that show nothing; a window on one of them is a window nobody sees.
bool ShowsNothing(const char* driver) {
  return driver != nullptr &&
         (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// SDL's log, which would otherwise go to standard error.
void DropSdlMessage(void*, int, SDL_LogPriority, const char*) {}

// libwayland finds a compositor's socket in XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a path or
// WAYLAND_SOCKET an open socket. Without any of them SDL's Wayland driver cannot connect, and
// libwayland says so on standard error; unless a driver was asked for, SDL tries only the others.
void SkipUnreachableWayland() {
  if (SDL_getenv("SDL_VIDEODRIVER") != nullptr || SDL_getenv("WAYLAND_SOCKET") != nullptr) return;
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  if ((runtime != nullptr && runtime[0] == '/') || (display != nullptr && display[0] == '/')) {
    return;
  }
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (SDL_strcmp(name, "wayland") == 0) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The picture goes straight into the window's surface, converted through the 16 colours and
// scaled by a whole factor: only the rows that changed are converted and sent to the display,
// so a spinner that turns costs a few rows a tick, not a frame.
class WindowFrontEnd : public FrontEnd {
 public:
  bool Start(std::string& message) override;
  void Stop() override;
  void Resume() override;

 private:
  static void Turn(vpc::KeyWait why);
  void TakeTurn(vpc::KeyWait why);
  void Handle(const SDL_Event& event);
  void Show(bool whole);
  bool Layout();
  void Paint(int first, int end);
  void Queue(const std::vector<uint16_t>& keystrokes);

  static WindowFrontEnd* running_;

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, until its size changes
  std::vector<uint8_t> picture_ = std::vector<uint8_t>(PICTURE_PIXELS);  // palette indices
  bool stale_ = true;  // the surface must be drawn whole (new, resized, flash on or off)
  int scale_ = 1;      // the picture's pixels are scale_ x scale_ of the window's
  int left_ = 0;       // where the picture starts in the window
  int top_ = 0;
  uint32_t colours_[16] = {};  // the palette in the surface's pixel format, flashed or not
  bool laidOut_ = false;       // the four above fit the surface and the flash as they are
  std::deque<uint16_t> keys_;  // typed, waiting for room in the keyboard buffer
  bool skipText_ = false;      // the text input of a key already taken with Ctrl or Alt
  LiveWaits waits_;
  uint64_t flashEnd_ = 0;
  bool flashing_ = false;
};

WindowFrontEnd* WindowFrontEnd::running_;

// Without a display SDL falls back on a driver that shows nothing; unless that was asked for
// (SDL_VIDEODRIVER), the window could never be seen and its keys never typed.
bool WindowFrontEnd::Start(std::string& message) {
  SDL_LogSetOutputFunction(DropSdlMessage, nullptr);
  SkipUnreachableWayland();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    message = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (ShowsNothing(driver) && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
    message = std::string("cannot open a window: no display to show it on (SDL found only its ") +
              driver + " video driver); set DISPLAY or WAYLAND_DISPLAY";
    SDL_Quit();
    return false;
  }
  // The window's own framebuffer (shared memory with the X server), not one through OpenGL: a few
  // rows sent now and then cost next to nothing that way, also where OpenGL runs in software.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             vpc::VGA_WIDTH, vpc::VGA_HEIGHT, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, vpc::VGA_WIDTH, vpc::VGA_HEIGHT);
    surface_ = SDL_GetWindowSurface(window_);
    laidOut_ = false;
  }
  if (surface_ == nullptr) {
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
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  surface_ = nullptr;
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
  if (flashChanged) laidOut_ = false;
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
      Queue({CtrlKeystroke('C')});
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
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) surface_ = nullptr;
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

// The rows that video memory writes reached since the last time are converted and sent; with
// nothing changed, nothing is drawn unless the whole must be (a flash, an exposed window).
void WindowFrontEnd::Show(bool whole) {
  int first = 0, end = 0;
  bool changed = vpc::TakeChangedRows(&first, &end);
  if (changed) vpc::RenderIndexRows(picture_.data(), first, end);
  whole = whole || stale_;
  if (!changed && !whole) return;
  if (surface_ == nullptr) {
    surface_ = SDL_GetWindowSurface(window_);
    laidOut_ = false;
  }
  if (surface_ == nullptr) return;
  if (!laidOut_) laidOut_ = Layout();
  if (!laidOut_) return;
  ++LiveFrontEndActivity().redraws;
  if (whole) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    first = 0;
    end = vpc::VGA_HEIGHT;
  }
  Paint(first, end);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_Rect rows = {left_, top_ + first * scale_, vpc::VGA_WIDTH * scale_, (end - first) * scale_};
    SDL_UpdateWindowSurfaceRects(window_, &rows, 1);
  }
  stale_ = false;
}

// The largest whole scale at which the picture fits the surface, centred, and the colours in
// the surface's format; false when the picture does not fit at all. Done again only when the
// surface or the flash changes.
bool WindowFrontEnd::Layout() {
  int bytes = surface_->format->BytesPerPixel;
  scale_ = SDL_min(surface_->w / vpc::VGA_WIDTH, surface_->h / vpc::VGA_HEIGHT);
  if (scale_ < 1 || bytes < 2 || bytes > 4) return false;
  left_ = (surface_->w - vpc::VGA_WIDTH * scale_) / 2;
  top_ = (surface_->h - vpc::VGA_HEIGHT * scale_) / 2;
  for (int i = 0; i < 16; ++i) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
      rgb[c] = vpc::DEFAULT_PALETTE[i][c];
      if (flashing_) rgb[c] += (255 - rgb[c]) * FLASH_ALPHA / 255;
    }
    colours_[i] = SDL_MapRGB(surface_->format, static_cast<uint8_t>(rgb[0]),
                             static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2]));
  }
  return true;
}

// Rows [first, end) of the picture into the surface, each pixel scale_ x scale_.
void WindowFrontEnd::Paint(int first, int end) {
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
  int bytes = surface_->format->BytesPerPixel;
  auto* pixels = static_cast<uint8_t*>(surface_->pixels);
  size_t rowBytes = static_cast<size_t>(vpc::VGA_WIDTH * scale_ * bytes);
  for (int y = first; y < end; ++y) {
    uint8_t* out = pixels + (top_ + y * scale_) * surface_->pitch + left_ * bytes;
    uint8_t* line = out;
    const uint8_t* in = &picture_[static_cast<size_t>(y) * vpc::VGA_WIDTH];
    for (int x = 0; x < vpc::VGA_WIDTH; ++x) {
      uint32_t colour = colours_[in[x]];
      for (int i = 0; i < scale_; ++i, out += bytes) {
        if (bytes == 4) {
          SDL_memcpy(out, &colour, 4);
        } else {
          // The low bytes of the pixel value, in the host's byte order.
          uint8_t value[4];
          SDL_memcpy(value, &colour, 4);
          SDL_memcpy(out, SDL_BYTEORDER == SDL_LIL_ENDIAN ? value : value + 4 - bytes, bytes);
        }
      }
    }
    for (int i = 1; i < scale_; ++i) SDL_memcpy(line + i * surface_->pitch, line, rowBytes);
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

}  // namespace

std::unique_ptr<FrontEnd> MakeWindowFrontEnd() {
  return std::make_unique<WindowFrontEnd>();
}
