// The terminal front end: the character cells on the terminal through ncursesw, each in the 16
// colours of its attribute (centred on a terminal larger than the screen), and the terminal's
// keys as BIOS keystrokes. The terminal is in raw mode, so Ctrl-C is a key (the program's
// Ctrl-Break), not a signal; a signal that ends the process gives the terminal back as it was
// first.
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>

#include "host/front_end.h"
#include "host/front_end_waits.h"
#include "host/screenshot.h"
#include "host/terminal_front_end_keys.h"
#include "host/terminal_front_end_output.h"
#include "host/terminal_front_end_signals.h"
#include "host/terminal_front_end_type.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"

namespace {

// How long curses waits after an Escape for the rest of a key's sequence.
constexpr int ESCAPE_DELAY_MS = 25;
constexpr uint8_t MESSAGE_ATTR = 0x07;

// The PC's colours 0-7 (black, blue, green, cyan, red, magenta, brown, light grey) in curses'
// numbering; 8-15 are their bright forms, eight further on in both.
constexpr short CURSES_COLORS[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The attributes as the terminal can show them: with 16 colours and a pair for each of the 256
// combinations, exactly; with 8 colours, the bright foregrounds in bold and the bright
// backgrounds as their dark forms; without colours, bold for bright foregrounds and reverse
// video for backgrounds other than black and blue (bars and boxes stand out from the screen).
class Palette {
 public:
  void Init() {
    levels_ = 0;
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 256) {
      levels_ = 16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      levels_ = 8;
    } else {
      return;
    }
    // Pair 0 is the terminal's default colours; it serves only when the pairs are just enough.
    first_ = COLOR_PAIRS > levels_ * levels_ ? 1 : 0;
    for (int fg = 0; fg < levels_; ++fg) {
      for (int bg = 0; bg < levels_; ++bg) {
        int pair = fg * levels_ + bg + first_;
        if (pair == 0) {
          assume_default_colors(Color(fg), Color(bg));
        } else {
          init_pair(static_cast<short>(pair), Color(fg), Color(bg));
        }
      }
    }
  }

  void For(uint8_t attr, attr_t* attrs, short* pair) const {
    int fg = attr & 0x0F;
    int bg = attr >> 4;
    *attrs = A_NORMAL;
    *pair = 0;
    if (levels_ < 16 && (fg & 8) != 0) *attrs |= A_BOLD;
    if (levels_ == 0) {
      if (bg > 1) *attrs |= A_REVERSE;
      return;
    }
    if (levels_ == 8) {
      fg &= 7;
      bg &= 7;
    }
    *pair = static_cast<short>(fg * levels_ + bg + first_);
  }

 private:
  static short Color(int pc) {
    return static_cast<short>(CURSES_COLORS[pc & 7] + ((pc & 8) != 0 ? 8 : 0));
  }

  int levels_ = 0;
  int first_ = 0;
};

bool IsUtf8Locale() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Wide characters reach the terminal in UTF-8; only the character classes change, so the
// program's number formatting stays as it is.
bool UseUtf8(std::string& message) {
  if (std::setlocale(LC_CTYPE, "") != nullptr && IsUtf8Locale()) return true;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && IsUtf8Locale()) return true;
  message = "the terminal front end needs a UTF-8 locale, and C.UTF-8 is missing";
  return false;
}

class TerminalFrontEnd : public FrontEnd {
 public:
  bool Start(std::string& message) override;
  void Stop() override;
  void Suspend() override;
  void Resume() override;

 private:
  static void Turn(vpc::KeyWait why);
  void TakeTurn(vpc::KeyWait why);
  void Show(bool everything);
  void ShowTooSmall();
  void PutCell(int row, int column, wchar_t ch, uint8_t attr);
  void PlaceCursor();

  static TerminalFrontEnd* running_;

  std::FILE* out_ = nullptr;
  SCREEN* screen_ = nullptr;
  bool suspended_ = false;
  Palette palette_;
  HeldOutput output_{STDOUT_FILENO};
  HeldOutput errors_{STDERR_FILENO};
  TerminalRescue rescue_;
  LiveWaits waits_;
  uint16_t shown_[SCREEN_ROWS][SCREEN_COLUMNS] = {};
  bool tooSmall_ = false;
  std::deque<uint16_t> held_;  // typed, waiting for the screen to be seen or for buffer room
  bool cursorOn_ = false;
  int cursorX_ = -1;
  int cursorY_ = -1;
  int top_ = 0;  // where the screen starts on the terminal
  int left_ = 0;
};

TerminalFrontEnd* TerminalFrontEnd::running_;

bool TerminalFrontEnd::Start(std::string& message) {
  if (!UseUtf8(message)) return false;
  const char* term = std::getenv("TERM");
  if (!CanShowScreen(term, message)) return false;
  int fd = dup(STDOUT_FILENO);
  out_ = fd < 0 ? nullptr : fdopen(fd, "w");
  if (out_ == nullptr) {
    if (fd >= 0) close(fd);
    message = "cannot write to the terminal";
    return false;
  }
  rescue_.terminalFd = fd;
  tcgetattr(fd, &rescue_.modes);
  rescue_.held[0] = &output_;
  rescue_.held[1] = &errors_;
  CatchFatalSignals(&rescue_);
  screen_ = newterm(term, out_, stdin);
  if (screen_ == nullptr) {
    ReleaseFatalSignals();
    message = std::string("cannot show the screen on a terminal of type ") + term;
    std::fclose(out_);
    out_ = nullptr;
    return false;
  }
  set_term(screen_);
  SetRestoreSequence(&rescue_);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(ESCAPE_DELAY_MS);
  palette_.Init();
  FindTerminalKeys();
  output_.Hold();
  errors_.Hold();
  waits_.Restart();
  running_ = this;
  vpc::SetKeySource(Turn);
  Show(true);
  return true;
}

void TerminalFrontEnd::Stop() {
  vpc::SetKeySource(nullptr);
  running_ = nullptr;
  if (!suspended_) endwin();
  delscreen(screen_);
  screen_ = nullptr;
  std::fclose(out_);
  out_ = nullptr;
  output_.Release();
  errors_.Release();
  ReleaseFatalSignals();
}

void TerminalFrontEnd::Suspend() {
  if (suspended_) return;
  endwin();
  SetTerminalOwned(false);
  output_.Release();
  errors_.Release();
  suspended_ = true;
}

void TerminalFrontEnd::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  output_.Hold();
  errors_.Hold();
  reset_prog_mode();
  SetTerminalOwned(true);
  waits_.Restart();
  Show(true);
}

void TerminalFrontEnd::Turn(vpc::KeyWait why) {
  if (running_ != nullptr && !running_->suspended_) running_->TakeTurn(why);
}

// When the program looks for a key and finds none: time passes, the bell rings, the screen is
// shown when it changed, and a key typed meanwhile goes into the keyboard buffer. Keys typed
// while the terminal is too small to show the screen are held until it can be seen again: what
// they do should not happen unseen.
void TerminalFrontEnd::TakeTurn(vpc::KeyWait why) {
  waits_.PassTime();
  if (waits_.BellRang()) beep();
  if (waits_.RefreshDue(why)) Show(false);
  TerminalInput input = ReadTerminalKey(held_.empty() || tooSmall_ ? waits_.Timeout(why) : 0);
  if (input.resized) Show(true);
  held_.insert(held_.end(), input.keystrokes.begin(), input.keystrokes.end());
  while (!tooSmall_ && !held_.empty() && vpc::PushKey(held_.front())) held_.pop_front();
  waits_.Returned();
}

// Only the rows that changed since they were last shown are drawn again, unless everything is.
void TerminalFrontEnd::Show(bool everything) {
  if (LINES < SCREEN_ROWS || COLS < SCREEN_COLUMNS) {
    if (everything || !tooSmall_) ShowTooSmall();
    tooSmall_ = true;
    return;
  }
  if (tooSmall_) everything = true;
  tooSmall_ = false;
  int top = (LINES - SCREEN_ROWS) / 2;
  int left = (COLS - SCREEN_COLUMNS) / 2;
  if (top != top_ || left != left_) everything = true;
  top_ = top;
  left_ = left;
  bool cursorOn = (gs_CursorState & CURSOR_ENABLED) != 0;
  bool cursorSame =
      cursorOn == cursorOn_ && (!cursorOn || (cursorX_ == gs_CursorX && cursorY_ == gs_CursorY));
  bool cellsSame = std::memcmp(shown_, ScreenCells, sizeof shown_) == 0;
  if (cellsSame && cursorSame && !everything) return;
  ++LiveFrontEndActivity().redraws;
  if (everything) {
    erase();
    clearok(stdscr, TRUE);
  }
  // A character that fills two cells but that the terminal gives one column gets a blank behind
  // it, so every row keeps its 80 columns.
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    if (!everything && std::memcmp(shown_[row], ScreenCells[row], sizeof shown_[row]) == 0) {
      continue;
    }
    int column = 0;
    for (const ScreenChar& c : DecodeScreenRow(row)) {
      auto ch = static_cast<wchar_t>(c.ch);
      int width = wcwidth(ch);
      if (width != 1 && width != c.cells) ch = L'?';
      PutCell(row, column, ch, c.attr);
      if (c.cells == 2 && width != 2) PutCell(row, column + 1, L' ', c.attr);
      column += c.cells;
    }
  }
  std::memcpy(shown_, ScreenCells, sizeof shown_);
  PlaceCursor();
  refresh();
}

void TerminalFrontEnd::ShowTooSmall() {
  attr_t attrs;
  short pair;
  palette_.For(MESSAGE_ATTR, &attrs, &pair);
  erase();
  std::string text = "Korvana needs a terminal of 80x25; this one is " + std::to_string(COLS) +
                     "x" + std::to_string(LINES) + ".";
  attr_set(attrs, pair, nullptr);
  mvaddnstr(0, 0, text.c_str(), COLS);
  attr_set(A_NORMAL, 0, nullptr);
  curs_set(0);
  cursorOn_ = false;
  refresh();
}

// Row and column of the screen, wherever the screen stands on the terminal.
void TerminalFrontEnd::PutCell(int row, int column, wchar_t ch, uint8_t attr) {
  attr_t attrs;
  short pair;
  palette_.For(attr, &attrs, &pair);
  wchar_t text[2] = {ch, 0};
  cchar_t cell;
  setcchar(&cell, text, attrs, pair, nullptr);
  mvadd_wch(top_ + row, left_ + column, &cell);
}

// The program's text cursor where it is, while it is on.
void TerminalFrontEnd::PlaceCursor() {
  cursorOn_ = (gs_CursorState & CURSOR_ENABLED) != 0;
  cursorX_ = gs_CursorX;
  cursorY_ = gs_CursorY;
  curs_set(cursorOn_ ? 1 : 0);
  if (cursorOn_) move(top_ + cursorY_, left_ + cursorX_);
}

}  // namespace

std::unique_ptr<FrontEnd> MakeTerminalFrontEnd() {
  return std::make_unique<TerminalFrontEnd>();
}
