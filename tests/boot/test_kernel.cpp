// A kernel that reports on COM1 what the BIOS call and the kernel's sector layer do on a real
// BIOS: a call that fails, the segments afterwards, the boot disk's geometry, reads just below,
// at and far above cylinder 1024, the extended drive parameters and a countdown driven by the
// kernel's timer tick entry. It also reports whether its initialised data arrived and its bss is
// clear. The boot test reads the report.
#include "bios/bios_disk.h"
#include "bios/kernel_disk.h"
#include "bios/keyboard.h"
#include "kernel/kernel_start.h"
#include "platform/pc.h"
#include "register_probe.h"
#include "serial_port.h"

namespace {

constexpr uint8_t BAD_DRIVE = 0x9F;
constexpr uint16_t OTHER_ES = 0x1234;
constexpr uint16_t OTHER_DS = 0x2345;
constexpr uint16_t OTHER_BP = 0xB00B;
constexpr uint16_t TICK_LIMIT = 4 * 18;  // BIOS ticks to wait for a one-second countdown
constexpr uint32_t FAR_LBA = 20000000;   // beyond 24 bits
constexpr uint16_t SECTOR_SIZE = 512;
constexpr uint8_t GUARD = 0xEE;

uint8_t gs_Untouched[64];
uint8_t gs_Buffer[2 * SECTOR_SIZE];

struct ReadCase {
  const char* name;
  uint8_t count;
};

// Pointers in initialised data: the copy from the code sectors must bring them along.
const ReadCase READ_CASES[] = {{"LOW", 2}, {"BOUNDARY", 1}, {"FAR", 1}};

void Line(const char* key) {
  SerialText("\n");
  SerialText(key);
}

void Field(const char* name, uint32_t value, int digits) {
  SerialText(" ");
  SerialText(name);
  SerialText("=");
  SerialHex(value, digits);
}

void ReportStart(uint8_t bootDrive) {
  bool clear = true;
  for (uint8_t b : gs_Untouched) clear = clear && b == 0;
  Line("START");
  Field("drive", bootDrive, 2);
  Field("geo-drive", gs_GeoDrive, 2);
  Field("geo-valid", gs_GeoValid, 2);
  Field("bss-clear", clear, 1);
}

void ReportFailingCall() {
  RegisterBlock regs = {};
  regs.ah = 0x08;
  regs.dl = BAD_DRIVE;
  regs.bp = OTHER_BP;
  SegmentBlock sregs;
  SnapSegments(&sregs);
  sregs.es = OTHER_ES;
  sregs.ds = OTHER_DS;
  uint16_t clobbered = ClobberedAcross(CallInterrupt, 0x13, &regs, &sregs);
  Line("BADDRIVE");
  Field("ah", regs.ah, 2);
  Field("carry", regs.carry, 4);
  Field("flags-carry", regs.flags & FLAG_CARRY, 1);
  Field("clobbered", clobbered, 4);
  Field("bp", regs.bp, 4);
  Field("es", sregs.es, 4);
  Field("ds", sregs.ds, 4);

  SnapSegments(&sregs);
  Line("SEGMENTS");
  Field("cs", sregs.cs, 4);
  Field("ds", sregs.ds, 4);
  Field("es", sregs.es, 4);
  Field("ss", sregs.ss, 4);
}

void ReportRead(const ReadCase& c, uint32_t lba, uint8_t drive) {
  for (uint8_t& b : gs_Buffer) b = GUARD;
  DiskRequest request = {};
  request.lba = lba;
  request.drive = drive;
  request.count = c.count;
  int status = KernelDiskIo(KDISK_READ, &request, gs_Buffer);
  bool tail = true;
  for (uint16_t i = SECTOR_SIZE; i < sizeof gs_Buffer; ++i) tail = tail && gs_Buffer[i] == GUARD;
  Line("READ");
  SerialText(" ");
  SerialText(c.name);
  Field("lba", lba, 8);
  Field("cylinder", request.cylinder, 8);
  Field("head", request.head, 4);
  Field("sector", request.sector, 4);
  Field("status", static_cast<uint32_t>(status), 8);
  Field("tail-intact", tail, 1);
  Line("DATA ");
  SerialBytes(gs_Buffer, SECTOR_SIZE);
}

void ReportParameters(uint8_t drive) {
  for (uint8_t& b : gs_Buffer) b = GUARD;
  DiskRequest request = {};
  request.drive = drive;
  int status = KernelDiskIo(KDISK_EXTENDED_PARAMETERS, &request, gs_Buffer);
  Line("PARAMETERS");
  Field("status", static_cast<uint32_t>(status), 8);
  Line("DATA ");
  SerialBytes(gs_Buffer, EXTENDED_PARAMETERS_SIZE);
}

uint16_t BiosTicks() {
  return FarPeek16(MakeFar(0x0040, 0x006C));
}

void ReportTick() {
  FarPtr before = GetVector(0x1C);
  gs_TickEntry = KernelTickEntry();
  gs_TickCount = 0;
  gs_Countdown = 1;
  InstallTickHandler();
  FarPtr installed = GetVector(0x1C);
  uint16_t start = BiosTicks();
  uint16_t elapsed = 0;
  while (gs_Countdown != 0 && elapsed < TICK_LIMIT) {
    elapsed = static_cast<uint16_t>(BiosTicks() - start);
  }
  RemoveTickHandler();
  FarPtr after = GetVector(0x1C);
  Line("TICK");
  Field("countdown", static_cast<uint16_t>(gs_Countdown), 4);
  Field("elapsed", elapsed, 4);
  Field("installed",
        installed.segment == gs_TickEntry.segment && installed.offset == gs_TickEntry.offset, 1);
  Field("restored", after.segment == before.segment && after.offset == before.offset, 1);
}

// Keystrokes pushed into the BIOS buffer come back through the key reader in order, a cursor key
// as its scan code * 256, a character key as its character.
void ReportKeys() {
  SetFastTypematic();
  StuffKey(0x4800);
  StuffKey(0x1E61);
  StuffKey(0x1C0D);
  Line("KEYS");
  Field("waiting", KeyPressed(), 1);
  Field("first", ReadKey(), 4);
  Field("second", ReadKey(), 4);
  Field("third", ReadKey(), 4);
  Field("left", KeyPressed(), 1);
}

}  // namespace

extern "C" void KernelStart(uint8_t bootDrive) {
  SerialOpen();
  ReportStart(bootDrive);
  ReportFailingCall();

  ForgetDriveGeometry();
  int status = GetDriveGeometry(bootDrive);
  Line("GEOMETRY");
  Field("status", static_cast<uint32_t>(status), 8);
  Field("last-head", gs_GeoLastHead, 4);
  Field("sectors", gs_GeoSectors, 4);

  uint32_t span = static_cast<uint32_t>(gs_GeoLastHead + 1) * gs_GeoSectors;
  const uint32_t lbas[] = {1024 * span - 1, 1024 * span, FAR_LBA};
  for (int i = 0; i < 3; ++i) ReportRead(READ_CASES[i], lbas[i], bootDrive);
  ReportParameters(bootDrive);
  ReportTick();
  ReportKeys();
  Line("END\n");
}
