// The install place on a hard disk: the rows that can take the boot manager, their room, the
// partition prepared for it and the checks on its first sector.
#include "bootedit/install_place.h"

#include "disk/drive_ops.h"
#include "partition/partition_edit.h"

namespace {

constexpr uint16_t TYPE_OS2_BOOT_MANAGER = 0x0A;

bool FreePrimary(const PartList* list, const PartInfo& r) {
  return r.number == FREE_PRIMARY && !IsUsed(&r) && list->primaryCount < 4;
}

uint32_t InstallCylinders(const PartList* list) {
  uint32_t perCylinder = list->drive->sectorsPerCylinder;
  return (static_cast<uint32_t>(BootTotalSectors()) + perCylinder - 1) / perCylinder;
}

}  // namespace

bool InstallRowReusable(const PartInfo& r) {
  return r.number >= 1 && r.number <= 4 &&
         (r.realSystemId == TYPE_BOOT_MANAGER || r.realSystemId == TYPE_OS2_BOOT_MANAGER);
}

int InstallRowUsable(const PartList* list, int index) {
  const PartInfo& r = list->entries[index];
  return InstallRowReusable(r) || FreePrimary(list, r);
}

uint64_t InstallRowRoom(const PartList* list, int row) {
  const PartInfo& r = list->entries[row];
  uint64_t room = PartSectors(&r, list->drive);
  if (r.startCylinder == 0 && r.startHead == 0) {
    uint32_t track = list->drive->sectorsPerTrack - r.startSector + 1;
    room = room > track ? room - track : 0;
  }
  return room;
}

bool InstallNeedsPlacement(const PartList* list, int row) {
  const PartInfo& r = list->entries[row];
  return !IsUsed(&r) && r.endCylinder - r.startCylinder + 1 != InstallCylinders(list);
}

bool PrepareInstallPartition(PartList* list, int row, int placement, InstallRecord* record) {
  record->saveTableFirst = 1;
  PartInfo* place = &list->entries[row];
  if (!IsUsed(place)) {
    uint32_t need = InstallCylinders(list);
    uint32_t first = place->startCylinder, last = place->endCylinder;
    uint32_t start = placement == PLACE_BACK ? last - need + 1 : first;
    if (CreatePartition(list, row, start, start + need - 1, KIND_PRIMARY) != 0) return false;
    place = nullptr;
    for (int i = 0; i < list->primaryLevelCount && place == nullptr; ++i) {
      PartInfo& r = list->entries[i];
      if (IsUsed(&r) && r.startCylinder == start) place = &r;
    }
    // A partition made on cylinder 0 starts on head 1: what counts is the partition made.
    if (place == nullptr ||
        PartSectors(place, list->drive) < static_cast<uint32_t>(BootTotalSectors())) {
      return false;
    }
  } else {
    // The save writes types only when they changed; with the type already 20h only the flag did.
    list->modified = place->systemId == TYPE_BOOT_MANAGER ? MODIFIED_ACTIVE : MODIFIED_TYPES;
  }
  place->systemId = place->realSystemId = TYPE_BOOT_MANAGER;
  SetActive(list, place, 0);
  record->installTarget = static_cast<uint8_t>(place->number);
  record->place = *place;
  return true;
}

PlaceFinding CheckInstallPlace(const InstallRecord& record) {
  DriveInfo* d = record.drive;
  uint8_t sector[SECTOR_SIZE];
  if (d->ops->readLba(d, InstallStart(record), 1, sector) != 0) return PLACE_CLEAR;
  if (record.installTarget == TARGET_MBR && !MbrTrackIsFree(sector)) return PLACE_TAKEN;
  return LooksLikeLinuxLoader(sector) ? PLACE_LINUX_LOADER : PLACE_CLEAR;
}
