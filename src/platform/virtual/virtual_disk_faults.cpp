// Failing sectors and call counts of the virtual PC's drives.
#include <algorithm>

#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_disk_internal.h"

namespace vpc {

bool MarkBadSectors(uint8_t drive, uint64_t first, uint64_t count) {
  VirtualDrive* d = FindDrive(drive);
  if (d == nullptr) return false;
  // Clamped so that first + count cannot wrap, as FirstFailure adds the two to find the range's
  // end.
  count = std::min(count, UINT64_MAX - first);
  if (count != 0) d->bad.push_back({first, count});
  return true;
}

bool MarkFlakySector(uint8_t drive, uint64_t lba, uint32_t failures) {
  VirtualDrive* d = FindDrive(drive);
  if (d == nullptr) return false;
  if (failures == 0) {
    d->flaky.erase(lba);
  } else {
    d->flaky[lba] = failures;
  }
  return true;
}

bool FailWrite(uint8_t drive, uint32_t k) {
  VirtualDrive* d = FindDrive(drive);
  if (d == nullptr) return false;
  d->writesToFailure = k;
  // Arming again also forgets the sector that the last fault left bad, so k = 0 just disarms.
  d->writeBad = false;
  return true;
}

bool ClearFaults(uint8_t drive) {
  VirtualDrive* d = FindDrive(drive);
  if (d == nullptr) return false;
  d->bad.clear();
  d->flaky.clear();
  d->writesToFailure = 0;
  d->writeBad = false;
  return true;
}

uint32_t CallCount(uint8_t drive, uint8_t function) {
  VirtualDrive* d = FindDrive(drive);
  return d == nullptr ? 0 : d->calls[function];
}

void ClearCallCounts(uint8_t drive) {
  if (VirtualDrive* d = FindDrive(drive)) d->calls.fill(0);
}

uint64_t FirstFailure(VirtualDrive& d, uint64_t lba, uint64_t count) {
  uint64_t first = count;
  for (const BadRange& r : d.bad) {
    // Each hit lowers first, so a later range counts only if it fails sooner, whatever the order:
    // for lba 100 and count 8, a range from 104 gives 4.
    if (r.first < lba + first && r.first + r.count > lba) {
      first = r.first > lba ? r.first - lba : 0;
    }
  }
  auto flaky = d.flaky.lower_bound(lba);
  // Only a flaky sector ahead of the first bad one is reached and uses up a failure; with first at
  // 4, sector 102 does, 106 does not.
  if (flaky != d.flaky.end() && flaky->first < lba + first) {
    first = flaky->first - lba;
    if (--flaky->second == 0) d.flaky.erase(flaky);
  }
  return first;
}

bool WriteFails(VirtualDrive& d, uint64_t lba, uint64_t count) {
  if (d.writeBad) return d.writeBadLba >= lba && d.writeBadLba - lba < count;
  // With k = 3 two requests pass and the third fails; its first sector then stays bad until
  // FailWrite or ClearFaults.
  if (d.writesToFailure == 0 || --d.writesToFailure != 0) return false;
  d.writeBad = true;
  d.writeBadLba = lba;
  return true;
}

}  // namespace vpc
