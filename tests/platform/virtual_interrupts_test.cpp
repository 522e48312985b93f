#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/virtual/virtual_pc.h"

namespace {

int gs_Calls;

void CountingHandler(RegisterBlock& regs, SegmentBlock& sregs) {
  ++gs_Calls;
  regs.ax = static_cast<uint16_t>(regs.ax + 1);
  sregs.es = 0x1234;
  regs.flags |= FLAG_CARRY;
}

TEST(VirtualInterrupts, CallGoesThroughTheVectorTable) {
  vpc::Reset();
  gs_Calls = 0;
  vpc::InstallHandler(0x60, CountingHandler);
  RegisterBlock regs = {};
  regs.ax = 41;
  SegmentBlock sregs = {};
  CallInterrupt(0x60, &regs, &sregs);
  EXPECT_EQ(gs_Calls, 1);
  EXPECT_EQ(regs.ax, 42);
  EXPECT_EQ(regs.carry, 1);
  EXPECT_EQ(sregs.es, 0x1234);

  // Moving the vector elsewhere (an unclaimed one only returns) is seen by the next call.
  SetVector(0x60, GetVector(0x61));
  CallInterrupt(0x60, &regs, nullptr);
  EXPECT_EQ(gs_Calls, 1);
  EXPECT_EQ(regs.carry, 0);
}

TEST(VirtualInterrupts, FarOfReachesHostMemory) {
  vpc::Reset();
  uint8_t buffer[4] = {1, 2, 3, 4};
  FarPtr p = FarOf(buffer);
  EXPECT_EQ(FarPeek16(FarAdd(p, 1)), 0x0302);
  FarPoke8(FarAdd(p, 3), 9);
  EXPECT_EQ(buffer[3], 9);
  // Low memory is plain memory: the vector table itself.
  SetVector(0x13, MakeFar(0xABCD, 0x1234));
  EXPECT_EQ(FarPeek16(MakeFar(0, 0x13 * 4)), 0x1234);
  EXPECT_EQ(FarPeek16(MakeFar(0, 0x13 * 4 + 2)), 0xABCD);
}

}  // namespace
