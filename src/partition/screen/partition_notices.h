// The notices about the partition list that the tool and the other disk-writing operations
// share: the report of a table reader's problem bits, of a table write that failed, and the
// refusals while the list holds unsaved changes or may not be written.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

// One error box for each of the TABLE_* bits 0 to 5 that is set, in that order; higher bits are
// ignored.
void ReportTableProblems(uint16_t bits);

// The box after a table write on the working drive failed: that the drive is read-only when it
// refused the write as write-protected, else error 6.
void ReportTableWriteFailure();

// With unsaved changes in gs_PartList: the notice that they must be saved or dropped first, and
// 1 (the caller must not go on); otherwise 0.
int CheckNoPendingEdit();
// With a gs_PartList that may not be written: the notice that saving is refused, and 0 (the
// caller must not write); otherwise 1.
int CheckTableSavable();
int CheckTableSavable(const PartList* list);  // the same for another list
