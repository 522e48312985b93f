#include "dos/swap_filter_switch.h"

#include "bios/swap_control.h"

int16_t gs_SwapFilter = -1;

namespace {

int StateOf(uint16_t answer) {
  return answer == 1 ? 1 : answer == 0 ? 0 : -1;
}

}  // namespace

void SwapFilterProbe() {
  gs_SwapFilter = static_cast<int16_t>(StateOf(SwapControl(SWAP_QUERY)));
}

void SwapFilterSet(uint8_t state) {
  if (gs_SwapFilter == 1) SwapControl(state);
}

int SwapFilterEnterDos() {
  if (gs_SwapFilter != 1) return 0;
  int saved = StateOf(SwapControl(SWAP_QUERY));
  SwapFilterSet(SWAP_ON);
  return saved;
}

// Only a state the query reported goes back: -1 as a byte would be the filter's remove code.
void SwapFilterLeaveDos(int saved) {
  if (saved == 0 || saved == 1) SwapFilterSet(static_cast<uint8_t>(saved));
}
