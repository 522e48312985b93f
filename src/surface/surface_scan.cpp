/*
 * Walks a range of cylinders head by head, verifying tracks and telling the observer of each step.
 * A bad track marks both its map block and its cylinder, which end at different times: a block
 * after a fixed number of tracks, a cylinder after its last head. Stretches enter the table as
 * cylinders end.
 */
#include "surface/surface_scan.h"

#include "disk/drive_ops.h"

namespace {

constexpr uint32_t MAX_SECTORS_PER_TRACK = 63;
uint8_t gs_TrackBuffer[MAX_SECTORS_PER_TRACK * SECTOR_SIZE];

}  // namespace

MapLayout LayoutMap(uint64_t tracks) {
  if (tracks <= MAP_BLOCKS) return {1, static_cast<uint32_t>(tracks)};
  // Rounding up keeps the map within MAP_BLOCKS: 1000 tracks give 3 per block and 333 blocks, and
  // the last track has no block.
  uint64_t k = (tracks + MAP_BLOCKS - 1) / MAP_BLOCKS;
  return {static_cast<uint32_t>(k), static_cast<uint32_t>(tracks / k)};
}

ScanResult ScanSurface(uint32_t first, uint32_t last, SafeArea* table, SurfaceObserver& observer,
                       uint64_t firstLba, uint64_t lastLba) {
  ScanResult result = {0, false};
  if (table != nullptr) ClearSafeAreas(table);
  if (last < first) return result;
  const DriveInfo* d = gs_WorkDrive;
  MapLayout map = LayoutMap((uint64_t{last} - first + 1) * (d->lastHead + 1));
  Stretch stretch;
  uint32_t block = 0, inBlock = 0;
  bool blockBad = false;
  ResetWorkDrive();
  // The loop ends at the bottom, since c <= last would always hold for the largest uint32_t.
  for (uint32_t c = first;; ++c) {
    observer.CylinderStarted(c);
    bool cylinderBad = false;
    for (uint32_t h = 0; h <= d->lastHead; ++h) {
      uint64_t track = (uint64_t{c} * (d->lastHead + 1) + h) * d->sectorsPerTrack;
      // from and to count sectors from 0 within the track, CHS from 1: with 63 sectors, a track at
      // 63 and firstLba 100, from is 37 and 26 sectors are verified from sector 38. When lastLba
      // lies before the track the subtraction wraps, which is why inside tests that too.
      uint64_t from = firstLba > track ? firstLba - track : 0;
      uint64_t to = lastLba - track < d->sectorsPerTrack ? lastLba - track : d->sectorsPerTrack - 1;
      bool inside = lastLba >= track && from <= to;
      if (inside && VerifySectorsChs(h, c, static_cast<uint32_t>(from + 1),
                                     static_cast<uint32_t>(to - from + 1), gs_TrackBuffer) != 0) {
        ResetWorkDrive();
        ++result.badTracks;
        observer.BadTrack(c, h);
        blockBad = cylinderBad = true;
      }
      if (++inBlock == map.tracksPerBlock) {
        observer.BlockDone(block++, blockBad);
        inBlock = 0;
        blockBad = false;
      }
      if (observer.StopRequested()) {
        if (table != nullptr) ClearSafeAreas(table);
        result.stopped = true;
        return result;
      }
    }
    if (table != nullptr) EndOfCylinder(table, &stretch, c, cylinderBad, c == last);
    if (c == last) break;
  }
  if (table != nullptr) SortSafeAreas(table);
  return result;
}
