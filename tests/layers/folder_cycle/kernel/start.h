// The kernel's half of the folder cycle: it uses the seam's folder back.
#pragma once

#include "platform/pc.h"
