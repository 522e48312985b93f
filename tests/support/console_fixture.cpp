/*
 * Runs console code against a queue of keystrokes and records the screen along the way. SetUp
 * installs FeedKey as the keyboard's key source; with a key queued, it copies the screen into a
 * shot before it pushes that key, so a shot shows what the program had drawn before the key
 * arrived. The queue, shots and counters are shared by the whole file, so SetUp clears them for
 * each test.
 */
#include "support/console_fixture.h"

#include <cstring>
#include <deque>
#include <stdexcept>

#include "platform/virtual/virtual_dos_console.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"
#include "screen/text_screen.h"
#include "ui/console_output.h"
#include "ui/save_stack.h"

namespace {

std::deque<uint16_t> gs_Queued;
std::vector<ScreenShot> gs_Shots;
int gs_EmptyPolls;
int gs_Breaks;

// Times in a row the keyboard reports a program polling in vain, with no key left, after which
// the program is stuck.
constexpr int STUCK_POLLS = 100;

// With the queue empty, a READ wait throws at once, while polling is tolerated until the 101st
// poll since a key was last fed. The exception leaves the waiting program instead of letting the
// test hang.
void FeedKey(vpc::KeyWait why) {
  if (gs_Queued.empty()) {
    if (why == vpc::KeyWait::READ || ++gs_EmptyPolls > STUCK_POLLS) {
      throw std::runtime_error("the console waits for a key and the test has none left");
    }
    return;
  }
  gs_Shots.push_back(ConsoleFixture::Now());
  vpc::PushKey(gs_Queued.front());
  gs_Queued.pop_front();
  gs_EmptyPolls = 0;
}

void CountBreak(RegisterBlock&, SegmentBlock&) {
  ++gs_Breaks;
}

}  // namespace

std::string ScreenShot::Text(int column, int row, int count) const {
  std::string text;
  for (int x = column - 1; x < column - 1 + count && x < 80; ++x) {
    text += static_cast<char>(cells[row - 1][x] & 0xFF);
  }
  return text;
}

std::string ScreenShot::Row(int row) const {
  std::string text = Text(1, row, 80);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

uint8_t ScreenShot::Attr(int column, int row) const {
  return static_cast<uint8_t>(cells[row - 1][column - 1] >> 8);
}

bool ScreenShot::Shows(const std::string& text) const {
  for (int row = 1; row <= 25; ++row) {
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

void ConsoleFixture::SetUp() {
  vpc::Reset();
  vpc::AttachVideo();
  vpc::AttachKeyboard();
  vpc::AttachDosConsole();
  vpc::InstallHandler(0x23, CountBreak);
  gs_Queued.clear();
  gs_Shots.clear();
  gs_EmptyPolls = 0;
  gs_Breaks = 0;
  vpc::SetKeySource(FeedKey);
  // A hot key left registered by an earlier test would take that test's keys.
  SetHotKey(0, nullptr, false);
  EnableHotKey(0, false);
  gs_QuietMode = 0;
  ScreenStart();
  SetColor(0x1F);
}

void ConsoleFixture::TearDown() {
  vpc::SetKeySource(nullptr);
  // Reports the leftover regions first, then the loop drops them so that the next test starts at
  // depth 0.
  EXPECT_EQ(SaveDepth(), 0) << "a saved screen region was never restored";
  while (SaveDepth() > 0) DropRegion();
}

void ConsoleFixture::Keys(std::initializer_list<uint16_t> keystrokes) {
  gs_Queued.insert(gs_Queued.end(), keystrokes.begin(), keystrokes.end());
}

void ConsoleFixture::Type(const std::string& text) {
  // The unsigned type keeps a byte such as 0xA4 from being sign-extended to the keystroke 0xFFA4.
  for (unsigned char c : text) gs_Queued.push_back(c);
}

size_t ConsoleFixture::KeysLeft() {
  return gs_Queued.size();
}

void ConsoleFixture::ForgetKeysAndShots() {
  gs_Queued.clear();
  gs_Shots.clear();
  gs_EmptyPolls = 0;
}

const std::vector<ScreenShot>& ConsoleFixture::Shots() {
  return gs_Shots;
}

bool ConsoleFixture::Shown(const std::string& text) {
  for (const ScreenShot& shot : Shots()) {
    if (shot.Shows(text)) return true;
  }
  // Output drawn after the last key was fed is in no shot, so the current screen is searched too.
  return Now().Shows(text);
}

ScreenShot ConsoleFixture::Now() {
  ScreenShot shot;
  std::memcpy(shot.cells, ScreenCells, sizeof shot.cells);
  shot.bells = vpc::BellCount();
  return shot;
}

uint32_t ConsoleFixture::Bells() {
  return vpc::BellCount();
}

int ConsoleFixture::Breaks() {
  return gs_Breaks;
}
