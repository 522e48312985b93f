// The virtual PC's one record of what it holds.
#include "platform/virtual/virtual_state.h"

namespace vpc {

PcState gs_Pc;

}  // namespace vpc
