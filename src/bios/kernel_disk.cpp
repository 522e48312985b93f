/*
 * Carries out disk requests given by LBA, through CHS calls where the cylinder fits and the BIOS
 * extensions beyond. The CHS values come from the geometry of one drive, cached in the gs_Geo
 * variables until another drive is asked for or ForgetDriveGeometry is called.
 */
#include "bios/kernel_disk.h"

#include "bios/bios_disk.h"
#include "platform/pc.h"

// The cache counts only while gs_GeoValid is 0; a failed query leaves it at 0xFF, so the next call
// asks the BIOS again.
uint8_t gs_GeoDrive = 0xFF;
uint8_t gs_GeoValid = 0xFF;
uint16_t gs_GeoLastHead;
uint16_t gs_GeoSectors;

namespace {

bool FillChs(DiskRequest* request) {
  if (GetDriveGeometry(request->drive) != 0) return false;
  uint16_t span = static_cast<uint16_t>((gs_GeoLastHead + 1) * gs_GeoSectors);
  if (span == 0) return false;  // a BIOS that reports no sectors per track
  // With last head 254 and 63 sectors the span is 16065, and LBA 20000 becomes cylinder 1, head
  // 62, sector 30.
  request->cylinder = request->lba / span;
  request->head = static_cast<uint16_t>((request->lba % span) / gs_GeoSectors);
  request->sector = static_cast<uint16_t>(request->lba % gs_GeoSectors + 1);
  return true;
}

}  // namespace

void ForgetDriveGeometry() {
  gs_GeoDrive = gs_GeoValid = 0xFF;
}

int GetDriveGeometry(uint8_t drive) {
  if (gs_GeoDrive == drive && gs_GeoValid == 0) return 0;
  gs_GeoDrive = drive;
  RegisterBlock regs;
  BiosDiskParameters(drive, &regs);
  if (regs.ah == 0) {
    gs_GeoSectors = regs.cl & 0x3F;
    gs_GeoLastHead = regs.dh;
    gs_GeoValid = 0;
  } else {
    gs_GeoValid = 0xFF;
  }
  return regs.ah;
}

int KernelDiskIo(uint8_t op, DiskRequest* request, void* buffer) {
  if (op == KDISK_RESET) {
    BiosDiskReset(request->drive);
    return 0;
  }
  if (op == KDISK_EXTENDED_PARAMETERS) return BiosDiskExtendedParameters(request->drive, buffer);
  if (!FillChs(request)) return -1;
  // CHS has 10 bits for the cylinder, hence 1024. Clearing bit 6 maps an extended function number
  // to its CHS twin.
  if (request->cylinder < 1024 || op == KDISK_PARAMETERS) {
    return BiosDiskChs(static_cast<uint8_t>(op & ~0x40), request->drive, request->head,
                       static_cast<uint16_t>(request->cylinder), request->sector, 1, buffer);
  }
  return BiosDiskExtended(op, request->drive, request->count, request->lba, buffer);
}

void SetFloppyParameters() {
  GetDriveGeometry(0x00);
  DisableInterrupts();
  FarPtr table = GetVector(0x1E);
  FarPoke8(FarAdd(table, 4), static_cast<uint8_t>(gs_GeoSectors));
  FarPoke8(FarAdd(table, 9), 15);
  EnableInterrupts();
  // The reset comes after the table is changed, so that the BIOS sets the drive up from the new
  // values.
  BiosDiskReset(0x00);
}
