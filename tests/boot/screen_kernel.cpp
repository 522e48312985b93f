// A kernel that draws the test screen on the VGA of a real BIOS and halts. It reports on COM1
// where ScreenCells lies, so that the boot test can read the cells next to the picture.
#include "kernel/kernel_start.h"
#include "platform/pc.h"
#include "screen/text_screen.h"
#include "serial_port.h"
#include "support/test_screen.h"

extern "C" void KernelStart(uint8_t) {
  SerialOpen();
  DrawTestScreen();
  FarPtr cells = FarOf(ScreenCells);
  SerialText("\nSCREEN cells=");
  SerialHex((static_cast<uint32_t>(cells.segment) << 4) + cells.offset, 8);
  SerialText(" size=");
  SerialHex(sizeof ScreenCells, 4);
  SerialText("\nEND\n");
}
