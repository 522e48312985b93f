// The surface test's screen: the range, the block map with its legend, the panel of bad tracks
// and the counters, kept up to date as the scan reports; the bad tracks also go to the report.
// It is also where the scan learns of Esc.
#pragma once

#include <cstdint>

#include "surface/surface_report.h"
#include "surface/surface_scan.h"

// The keyboard is checked once this many sectors have been verified since the last check, not
// after every track: a front end takes a program that checks again within a millisecond or so
// for one that waits, and lets it wait for the next timer tick, while a whole track can take
// less than that to verify.
constexpr uint32_t KEY_CHECK_SECTORS = 16384;

class SurfaceScreen : public SurfaceObserver {
 public:
  SurfaceScreen(uint32_t first, uint32_t last, SurfaceReport* report);

  // The whole screen: every block untested, the first one under test.
  void Draw();

  void CylinderStarted(uint32_t cylinder) override;
  void BadTrack(uint32_t cylinder, uint32_t head) override;
  void BlockDone(uint32_t block, bool bad) override;
  bool StopRequested() override;

 private:
  uint32_t first_, last_;
  SurfaceReport* report_;
  MapLayout map_;
  uint32_t sectorsPerTrack_;
  uint32_t badTracks_ = 0;
  uint32_t sinceKeyCheck_ = 0;  // sectors verified since the keyboard was last checked
};
