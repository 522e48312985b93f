/*
 * Turns navigation keys into a new sector and half, using arithmetic on LBAs alone. The key table
 * picks a function that computes a target from the unchanged view, and GoToSector then applies it.
 * Because limits and the previous sector are handled there, the move functions may overshoot the
 * end. The span from SpanOf supplies the step sizes and the last sector.
 */
#include "sector_editor/sector_navigation.h"

#include "bios/keyboard.h"

namespace {

struct Target {
  uint32_t lba;
  int half;
};

// Compares before subtracting, because an unsigned result below zero would wrap: from sector 40 a
// step of 63 gives 0.
uint32_t Back(uint32_t lba, uint32_t step) {
  return lba > step ? lba - step : 0;
}

// Forward moves may pass the last usable sector (GoToSector stops them there) but never wrap.
uint32_t Forward(uint32_t lba, uint32_t step) {
  return lba > UINT32_MAX - step ? UINT32_MAX : lba + step;
}

// A sector is two stops in the hexadecimal display: from sector 5, half 0, the move goes to sector
// 4, half 1. The other displays show it whole and keep half 0.
Target Up(const SectorView& v, const SectorSpan&) {
  if (v.mode == DISPLAY_HEX && v.half == 1) return {v.lba, 0};
  if (v.lba == 0) return {v.lba, v.half};
  return {v.lba - 1, v.mode == DISPLAY_HEX ? 1 : 0};
}

Target Down(const SectorView& v, const SectorSpan& s) {
  if (v.mode == DISPLAY_HEX && v.half == 0) return {v.lba, 1};
  // On the last sector the view stays as it is, including its half.
  if (v.lba >= s.last) return {v.lba, v.half};
  return {v.lba + 1, 0};
}

Target TrackBack(const SectorView& v, const SectorSpan& s) {
  return {Back(v.lba, s.track), v.half};
}
Target TrackForward(const SectorView& v, const SectorSpan& s) {
  return {Forward(v.lba, s.track), v.half};
}
Target CylinderBack(const SectorView& v, const SectorSpan& s) {
  return {Back(v.lba, s.cylinder), v.half};
}
Target CylinderForward(const SectorView& v, const SectorSpan& s) {
  return {Forward(v.lba, s.cylinder), v.half};
}
Target First(const SectorView&, const SectorSpan&) {
  return {0, 0};
}
Target Last(const SectorView& v, const SectorSpan& s) {
  return {s.last, v.mode == DISPLAY_HEX ? 1 : 0};
}
// GoToSector records the sector being left, so repeated presses switch between two sectors.
Target Previous(const SectorView& v, const SectorSpan&) {
  return {v.hasPrevious ? v.previous : v.lba, v.half};
}

struct Move {
  uint16_t key;
  Target (*target)(const SectorView& v, const SectorSpan& s);
};

const Move MOVES[] = {
    {KEY_UP, Up},
    {KEY_DOWN, Down},
    {KEY_LEFT, TrackBack},
    {KEY_RIGHT, TrackForward},
    {KEY_PGUP, CylinderBack},
    {KEY_PGDN, CylinderForward},
    {KEY_HOME, First},
    {KEY_END, Last},
    {KEY_BACKSPACE, Previous},
};

}  // namespace

SectorSpan SpanOf(const DriveInfo* d) {
  // Works from the highest numbers, not counts: last cylinder 1, last head 1 and 9 sectors per
  // track give (1 * 2 + 1 + 1) * 9 - 1 = 35. The 64-bit product keeps large geometries from
  // wrapping before the cut.
  uint64_t last =
      (uint64_t{d->lastCylinder} * (d->lastHead + 1) + d->lastHead + 1) * d->sectorsPerTrack - 1;
  return {last > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(last), d->sectorsPerTrack,
          d->sectorsPerCylinder};
}

void GoToSector(SectorView* v, uint32_t lba, int half, const SectorSpan& s) {
  // Cut before the comparison, so a move past the end from the last sector is no change and leaves
  // the previous one alone.
  if (lba > s.last) lba = s.last;
  if (lba != v->lba) {
    v->previous = v->lba;
    v->hasPrevious = true;
    v->lba = lba;
  }
  // Set even when the sector stays, since Up and Down may change just the half.
  v->half = half;
}

bool NavigateSector(uint16_t key, SectorView* v, const SectorSpan& s) {
  for (const Move& m : MOVES) {
    if (m.key != key) continue;
    Target t = m.target(*v, s);
    GoToSector(v, t.lba, t.half, s);
    // True also when the view did not move, so the caller does not try the key as a command.
    return true;
  }
  return false;
}

uint32_t LargestRun(uint32_t lba, const SectorSpan& s) {
  if (lba > s.last) return 0;
  // Needs 64 bits: from 0 to FFFFFFFFh is 2^32 sectors. From 90 to 99 it is 10.
  uint64_t run = uint64_t{s.last} - lba + 1;
  return run > SECTOR_RUN_LIMIT ? SECTOR_RUN_LIMIT : static_cast<uint32_t>(run);
}

bool IsOnDrive(uint32_t cylinder, uint32_t head, uint32_t sector, uint32_t linear,
               const DriveInfo* d) {
  // Cylinder and head count from 0 and are unsigned, so they need no lower bound.
  return cylinder <= d->lastCylinder && head <= d->lastHead && sector >= 1 &&
         sector <= d->sectorsPerTrack && linear < d->totalSectors;
}
