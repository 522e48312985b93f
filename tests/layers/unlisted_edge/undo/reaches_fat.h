// An UNDO header that uses the FAT tools, which the subsystem table does not let UNDO use: the
// layer check must refuse it.
#pragma once

#include "fat/fs_info.h"
