#include "platform/virtual/virtual_video.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc.h"
#include "platform/virtual/virtual_pc.h"

namespace {

constexpr uint16_t GC = 0x3CE;
constexpr uint16_t SEQ = 0x3C4;

void Gc(uint8_t index, uint8_t value) {
  outb(GC, index);
  outb(GC + 1, value);
}

FarPtr Video(uint16_t offset) {
  return MakeFar(0xA000, offset);
}

RegisterBlock Int10(uint16_t ax, uint8_t bh = 0, SegmentBlock* sregs = nullptr) {
  RegisterBlock regs = {};
  regs.ax = ax;
  regs.bh = bh;
  CallInterrupt(0x10, &regs, sregs);
  return regs;
}

class VirtualVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::Reset();
    vpc::AttachVideo();
    Int10(0x0012);
  }

  // Writes one byte per plane at offset through the map mask, in write mode 0.
  static void FillPlanes(uint16_t offset, const uint8_t (&bytes)[4]) {
    for (int plane = 0; plane < 4; ++plane) {
      outb(SEQ, 2);
      outb(SEQ + 1, static_cast<uint8_t>(1 << plane));
      FarPoke8(Video(offset), bytes[plane]);
    }
    outb(SEQ, 2);
    outb(SEQ + 1, 0x0F);
  }

  static void ExpectPlanes(uint16_t offset, const uint8_t (&bytes)[4]) {
    for (int plane = 0; plane < 4; ++plane) {
      EXPECT_EQ(vpc::PlaneByte(plane, offset), bytes[plane]) << "plane " << plane;
    }
  }
};

TEST_F(VirtualVideoTest, WriteModeTwoPaintsTheMaskedPixelsAndKeepsTheLatchedOthers) {
  FillPlanes(100, {0x11, 0x22, 0x44, 0x88});
  FillPlanes(200, {0xFF, 0x00, 0xFF, 0x00});
  Gc(5, 0x02);

  // Latches loaded from the same address: the unmasked pixels keep their colours.
  Gc(8, 0xF0);
  FarPeek8(Video(100));
  FarPoke8(Video(100), 0x05);  // colour 5: planes 0 and 2
  ExpectPlanes(100, {0xF1, 0x02, 0xF4, 0x08});

  // Latches loaded elsewhere: the unmasked pixels take the latched address's colours.
  Gc(8, 0x0F);
  FarPeek8(Video(200));
  FarPoke8(Video(100), 0x0A);  // colour 10: planes 1 and 3
  ExpectPlanes(100, {0xF0, 0x0F, 0xF0, 0x0F});

  // The function select combines the colour with the latches (here XOR).
  Gc(3, 0x18);
  Gc(8, 0xFF);
  FarPeek8(Video(200));
  FarPoke8(Video(100), 0x03);
  ExpectPlanes(100, {0x00, 0xFF, 0xFF, 0x00});
}

TEST_F(VirtualVideoTest, OtherWriteModesReadModesAndTheMapMask) {
  FillPlanes(10, {0x0F, 0xF0, 0x3C, 0xC3});

  // Write mode 1 copies the latches.
  Gc(5, 0x01);
  FarPeek8(Video(10));
  FarPoke8(Video(11), 0x00);
  ExpectPlanes(11, {0x0F, 0xF0, 0x3C, 0xC3});

  // Write mode 0: set/reset for enabled planes, the rotated byte for the others.
  Gc(5, 0x00);
  Gc(0, 0x01);
  Gc(1, 0x05);
  Gc(3, 0x04);  // rotate right by 4
  FarPoke8(Video(12), 0x12);
  ExpectPlanes(12, {0xFF, 0x21, 0x00, 0x21});

  // Write mode 3: the rotated byte ANDed with the bit mask selects the pixels of set/reset.
  Gc(5, 0x03);
  Gc(0, 0x0C);
  Gc(3, 0x00);
  Gc(8, 0x3F);
  FarPeek8(Video(10));
  FarPoke8(Video(10), 0xF0);
  ExpectPlanes(10, {0x0F, 0xC0, 0x3C, 0xF3});

  // Read mode 0 returns the plane named by read map select; read mode 1 compares colours.
  Gc(5, 0x00);
  Gc(4, 2);
  EXPECT_EQ(FarPeek8(Video(10)), 0x3C);
  Gc(5, 0x08);
  Gc(2, 0x05);  // colour 5 where planes 0 and 2 are set and 1 and 3 are clear
  Gc(7, 0x0F);
  EXPECT_EQ(FarPeek8(Video(10)), 0x0C);
  Gc(7, 0x01);  // only plane 0 counts
  EXPECT_EQ(FarPeek8(Video(10)), 0x0F);

  // The map mask keeps disabled planes out of every write.
  Gc(5, 0x02);
  Gc(3, 0x00);
  Gc(8, 0xFF);
  outb(SEQ, 2);
  outb(SEQ + 1, 0x02);
  FarPoke8(Video(20), 0x0F);
  ExpectPlanes(20, {0x00, 0xFF, 0x00, 0x00});
  outb(GC, 8);
  EXPECT_EQ(inb(GC), 8);
  EXPECT_EQ(inb(GC + 1), 0xFF);
}

TEST_F(VirtualVideoTest, BiosModesFontAndBell) {
  FillPlanes(0, {1, 2, 3, 4});
  Int10(0x0003);
  EXPECT_EQ(vpc::VideoMode(), 0x03);
  ExpectPlanes(0, {1, 2, 3, 4});  // the text mode leaves the planes alone
  Int10(0x0092);
  EXPECT_EQ(vpc::VideoMode(), 0x12);
  ExpectPlanes(0, {1, 2, 3, 4});  // bit 7: keep video memory
  Int10(0x0012);
  ExpectPlanes(0, {0, 0, 0, 0});
  Int10(0x0013);
  EXPECT_EQ(vpc::VideoMode(), 0x12);  // a mode the VGA here does not have

  SegmentBlock sregs = {};
  RegisterBlock regs = Int10(0x1130, 0x06, &sregs);
  EXPECT_EQ(sregs.es, vpc::FONT_SEGMENT);
  EXPECT_EQ(regs.bp, vpc::FONT_OFFSET);
  EXPECT_EQ(regs.cx, 16);
  FarPtr a = FarAdd(MakeFar(sregs.es, regs.bp), 'A' * 16);
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(FarPeek8(FarAdd(a, static_cast<uint16_t>(row))), vpc::BIOS_FONT['A' * 16 + row]);
  }
  int inked = 0;
  for (int row = 0; row < 16; ++row) inked += vpc::BIOS_FONT['A' * 16 + row] != 0;
  EXPECT_GT(inked, 6);
  for (uint8_t blank : {0x00, 0x20, 0xFF}) {
    for (int row = 0; row < 16; ++row) EXPECT_EQ(vpc::BIOS_FONT[blank * 16 + row], 0);
  }

  Int10(0x0E07);
  Int10(0x0E41);
  Int10(0x0E07);
  EXPECT_EQ(vpc::BellCount(), 2u);
}

TEST_F(VirtualVideoTest, RendersPaletteIndicesAndColours) {
  FillPlanes(0, {0x80, 0x40, 0x20, 0xFF});  // pixels 0-2: colours 9, 10, 12; 3-7: 8
  FillPlanes(80 * 479 + 79, {0x01, 0x01, 0x01, 0x01});
  std::vector<uint8_t> indices(vpc::VGA_WIDTH * vpc::VGA_HEIGHT);
  vpc::RenderIndices(indices.data());
  EXPECT_EQ(indices[0], 9);
  EXPECT_EQ(indices[1], 10);
  EXPECT_EQ(indices[2], 12);
  EXPECT_EQ(indices[3], 8);
  EXPECT_EQ(indices[8], 0);
  EXPECT_EQ(indices.back(), 15);
  std::vector<uint8_t> rgb(indices.size() * 3);
  vpc::RenderRgb(rgb.data());
  EXPECT_EQ(rgb[0], 0x55);
  EXPECT_EQ(rgb[1], 0x55);
  EXPECT_EQ(rgb[2], 0xFF);
  EXPECT_EQ(rgb[rgb.size() - 1], 0xFF);
}

// What a front end redraws: the rows that changed since it last asked, all after a mode set,
// none for reads, for writes of what was there, or for writes beyond the picture.
TEST_F(VirtualVideoTest, ChangedRowsAreThoseWrittenSinceTheLastAsking) {
  int first = -1, end = -1;
  ASSERT_TRUE(vpc::TakeChangedRows(&first, &end));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, vpc::VGA_HEIGHT);
  EXPECT_FALSE(vpc::TakeChangedRows(&first, &end));
  FillPlanes(80 * 102 + 79, {1, 0, 0, 0});
  FillPlanes(80 * 100, {1, 0, 0, 0});
  (void)FarPeek8(Video(80 * 300));
  ASSERT_TRUE(vpc::TakeChangedRows(&first, &end));
  EXPECT_EQ(first, 100);
  EXPECT_EQ(end, 103);
  FillPlanes(80 * vpc::VGA_HEIGHT + 5, {1, 1, 1, 1});
  FillPlanes(80 * 100, {1, 0, 0, 0});
  EXPECT_FALSE(vpc::TakeChangedRows(&first, &end));
  Int10(0x0012);
  ASSERT_TRUE(vpc::TakeChangedRows(&first, &end));
  EXPECT_EQ(end - first, vpc::VGA_HEIGHT);

  FillPlanes(80 * 101, {0x80, 0, 0, 0});
  std::vector<uint8_t> indices(vpc::VGA_WIDTH * vpc::VGA_HEIGHT, 0xEE);
  vpc::RenderIndexRows(indices.data(), 101, 102);
  EXPECT_EQ(indices[vpc::VGA_WIDTH * 101 - 1], 0xEE);
  EXPECT_EQ(indices[vpc::VGA_WIDTH * 101], 1) << "pixel 0 of row 101: blue";
  EXPECT_EQ(indices[vpc::VGA_WIDTH * 102 - 1], 0);
  EXPECT_EQ(indices[vpc::VGA_WIDTH * 102], 0xEE);
}

}  // namespace
