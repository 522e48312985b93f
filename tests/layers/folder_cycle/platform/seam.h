// A seam header that uses the kernel's folder, whose header uses the seam's: two folders of one
// layer in a cycle, which the layer check must refuse.
#pragma once

#include "kernel/start.h"
