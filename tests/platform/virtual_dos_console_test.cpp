/*
 * Drives DOS keyboard input through INT 21h on a virtual PC. Keystrokes pushed into the keyboard
 * buffer come back a byte at a time from function 07h, while function 0Bh tells whether a byte is
 * ready. An INT 23h handler that only counts its calls shows whether a Ctrl-C was acted on or
 * handed over as data. The fixture zeroes that count before each test.
 */
#include "platform/virtual/virtual_dos_console.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"

namespace {

RegisterBlock Int21(uint8_t ah) {
  RegisterBlock regs = {};
  regs.ah = ah;
  CallInterrupt(0x21, &regs, nullptr);
  return regs;
}

int gs_Breaks;
void CountBreaks(RegisterBlock&, SegmentBlock&) {
  ++gs_Breaks;
}

class VirtualDosConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::Reset();
    vpc::AttachKeyboard();
    vpc::AttachDosConsole();
    vpc::SetKeySource(nullptr);
    gs_Breaks = 0;
    vpc::InstallHandler(0x23, CountBreaks);
  }
};

TEST_F(VirtualDosConsoleTest, ExtendedKeyIsZeroThenItsScanCode) {
  vpc::PushKey(0x4800);
  vpc::PushKey(0x1E61);
  vpc::PushKey(0x00A4);  // a byte typed without a key of its own keeps scan code 0
  EXPECT_EQ(Int21(0x0B).al, 0xFF);
  EXPECT_EQ(Int21(0x07).al, 0x00);
  EXPECT_EQ(Int21(0x0B).al, 0xFF) << "the scan code is still to come";
  EXPECT_EQ(Int21(0x07).al, 0x48);
  EXPECT_EQ(Int21(0x07).al, 'a');
  EXPECT_EQ(Int21(0x07).al, 0xA4);
  EXPECT_EQ(Int21(0x0B).al, 0x00);
  EXPECT_EQ(gs_Breaks, 0);
}

TEST_F(VirtualDosConsoleTest, StatusCheckTurnsCtrlCIntoTheBreakHandler) {
  vpc::PushKey(0x2E03);
  vpc::PushKey(0x2E03);
  vpc::PushKey(0x2D78);
  // One status call takes both queued Ctrl-Cs, raising INT 23h for each, before it reaches the 'x'
  // and reports a byte ready.
  EXPECT_EQ(Int21(0x0B).al, 0xFF);
  EXPECT_EQ(gs_Breaks, 2);
  EXPECT_EQ(Int21(0x07).al, 'x');

  vpc::PushKey(0x2E03);
  EXPECT_EQ(Int21(0x0B).al, 0x00) << "nothing left once the Ctrl-C is taken";
  EXPECT_EQ(gs_Breaks, 3);

  // Direct input hands Ctrl-C over as a character.
  vpc::PushKey(0x2E03);
  EXPECT_EQ(Int21(0x07).al, 0x03);
  EXPECT_EQ(gs_Breaks, 3);
}

TEST_F(VirtualDosConsoleTest, FunctionsAreDispatchedByNumber) {
  // With no handler set for 3Dh, the call returns carry and AX 1, the DOS code for an invalid
  // function.
  RegisterBlock regs = Int21(0x3D);
  EXPECT_EQ(regs.carry, 1);
  EXPECT_EQ(regs.ax, 1);

  vpc::SetDosFunction(0x3D, [](RegisterBlock& r, SegmentBlock&) { r.ax = 0x0005; });
  regs = Int21(0x3D);
  EXPECT_EQ(regs.carry, 0);
  EXPECT_EQ(regs.ax, 5);
  // A null handler restores the unsupported state.
  vpc::SetDosFunction(0x3D, nullptr);
  EXPECT_EQ(Int21(0x3D).carry, 1);
}

}  // namespace
