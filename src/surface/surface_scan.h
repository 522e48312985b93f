// The surface test's scan: every track of a range of cylinders of the working drive verified in
// turn, the arithmetic of the block map that shows it, and the safe areas kept on the way. It
// draws nothing: an observer hears of every step and says when to stop.
#pragma once

#include <cstdint>

#include "surface/safe_areas.h"

// The map shows at most MAP_BLOCKS blocks of tracksPerBlock tracks each; the tracks of a range
// that do not fill a last block have none.
constexpr uint32_t MAP_BLOCKS = 420;
struct MapLayout {
  uint32_t tracksPerBlock;
  uint32_t blocks;
};
MapLayout LayoutMap(uint64_t tracks);

class SurfaceObserver {
 public:
  virtual ~SurfaceObserver() = default;
  virtual void CylinderStarted(uint32_t cylinder) = 0;
  // A track that failed its verify three times; the drive has been reset.
  virtual void BadTrack(uint32_t cylinder, uint32_t head) = 0;
  // After every tracksPerBlock tracks: block (from 0) is done, bad when one of its tracks was.
  virtual void BlockDone(uint32_t block, bool bad) = 0;
  // After every track: true ends the scan there.
  virtual bool StopRequested() = 0;
};

struct ScanResult {
  uint32_t badTracks;
  bool stopped;
};

// Verifies cylinders first to last of gs_WorkDrive track by track, one request per track, and
// of each track only its sectors from firstLba to lastLba (a track with none of them is passed
// over as sound). With a table, the table is cleared first and ends up holding the longest
// stretches without a bad track, sorted by start; a stopped scan leaves it empty.
ScanResult ScanSurface(uint32_t first, uint32_t last, SafeArea* table, SurfaceObserver& observer,
                       uint64_t firstLba = 0, uint64_t lastLba = UINT64_MAX);
