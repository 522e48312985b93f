// The numbered error messages, the report of the problem bits of a partition table, and the
// standard notices that many operations share. Nothing here ends the program. The error table
// and the partition notices live below the frame, where the subsystems reach them too.
#pragma once

#include "partition/partition_list.h"  // the problem bits TABLE_* of the table reader
#include "partition/screen/partition_notices.h"
#include "ui/error_box.h"

void NotifyUserBreak();  // a long operation was stopped by a key
