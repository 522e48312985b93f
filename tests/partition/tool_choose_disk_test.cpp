// The disk chooser remembers the disk last chosen, whichever of its two numberings chose it.
#include <memory>
#include <string>

#include "bios/keyboard.h"
#include "disk/drives.h"
#include "partition/screen/tool_screen.h"
#include "partition/tool_fixture.h"
#include "platform/virtual/virtual_disk.h"

namespace {

class ChooseDiskTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    std::string message;
    floppy = std::make_unique<TempImage>(2880);
    second = std::make_unique<TempImage>(100 * 16 * 63);
    image = std::make_unique<TempImage>(100 * 16 * 63);
    ASSERT_TRUE(vpc::AddFloppy(floppy->path(), false, message)) << message;
    ASSERT_TRUE(vpc::AddHardDisk(image->path(), {}, message)) << message;
    ASSERT_TRUE(vpc::AddHardDisk(second->path(), {}, message)) << message;
    ASSERT_EQ(InitDrives(), 0);
  }
  std::unique_ptr<TempImage> floppy, second;
};

TEST_F(ChooseDiskTest, TheSameDiskComesFirstWithAndWithoutTheFloppyLine) {
  struct Step {
    int withFloppy;
    std::initializer_list<uint16_t> keys;
    int chosen;  // the line
  } const steps[] = {
      {1, {KEY_ENTER}, 2},                  // opens on hard disk 1, the floppy line above it
      {0, {KEY_ENTER}, 1},                  // still hard disk 1
      {0, {KEY_DOWN, KEY_ENTER}, 2},        // hard disk 2
      {1, {KEY_ENTER}, 3},                  // still hard disk 2
      {1, {KEY_UP, KEY_UP, KEY_ENTER}, 1},  // the floppy
      {0, {KEY_ENTER}, 1},                  // no floppy line: the first hard disk
  };
  for (const Step& s : steps) {
    Keys(s.keys);
    EXPECT_EQ(ChooseDisk(s.withFloppy, 0), s.chosen) << s.withFloppy << " " << s.chosen;
  }
}

}  // namespace
