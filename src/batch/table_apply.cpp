// --apply FILE: a table in sfdisk's input format written to the working disk as the partition
// tool's save writes one, after the checks the partition list makes.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_steps.h"
#include "batch/table_script.h"
#include "partition/exact_tables.h"
#include "partition/partition_save.h"

namespace {

// The three arguments of WriteTables behind one pointer, because WriteWithUndo is handed a
// function and a void* for it.
struct TableWrite {
  PartList* list;
  int destructive;
  int fixBoot;
};

int RunTableWrite(void* argument) {
  TableWrite* w = static_cast<TableWrite*>(argument);
  return WriteTables(w->list, w->destructive, w->fixBoot);
}

// Gives 0 when no partition has the number. PlaceScript's numbers start at 1, so asking for 0, as
// ReportFaults does when no other record is involved, gives 0 too.
int LineOf(const std::vector<PlacedPartition>& placed, int number) {
  for (const PlacedPartition& p : placed) {
    if (p.number == number) return p.line;
  }
  return 0;
}

// One message for each record that the list's checks mark, naming its line: false when there
// was one.
bool ReportFaults(const PartList* list, const std::vector<PlacedPartition>& placed) {
  // Cleared at a fault while the loop goes on, so one run reports each faulty record instead of
  // stopping at the first.
  bool sound = true;
  for (int i = 0; i < list->count; ++i) {
    const PartInfo& r = list->entries[i];
    int other;
    int fault = FindRecordFault(list, i, &other);
    if (fault == FAULT_NONE) continue;
    sound = false;
    int line = LineOf(placed, r.number);
    int otherNumber = other >= 0 ? list->entries[other].number : 0;
    int otherLine = LineOf(placed, otherNumber);
    switch (fault) {
      case FAULT_OVERLAP:
        // Named on the later of the two lines, the one that brought the clash.
        if (otherLine > line) {
          Complain("line %d: partition %d overlaps partition %d (line %d)", otherLine, otherNumber,
                   r.number, line);
        } else {
          Complain("line %d: partition %d overlaps partition %d (line %d)", line, r.number,
                   otherNumber, otherLine);
        }
        break;
      case FAULT_SECOND_EXTENDED:
        Complain("line %d: partition %d is a second extended partition (partition %d is one)", line,
                 r.number, otherNumber);
        break;
      case FAULT_PAST_END:
        Complain("line %d: partition %d ends past the disk's end (its last sector is %llu)", line,
                 r.number, static_cast<unsigned long long>(LastUsableLba(list->drive)));
        break;
      case FAULT_ON_MBR:
        Complain("line %d: partition %d starts on the MBR's sector", line, r.number);
        break;
      case FAULT_OUTSIDE_EXTENDED:
        Complain("line %d: logical partition %d lies outside the extended partition", line,
                 r.number);
        break;
      case FAULT_EXTENDED_LOGICAL:
        Complain("line %d: logical partition %d cannot be of an extended type", line, r.number);
        break;
      default:
        Complain(
            "line %d: logical partition %d leaves no free sector for its extended boot "
            "record before it",
            line, r.number);
        break;
    }
  }
  return sound;
}

// The name "-" means standard input, so a file really called that needs a path such as ./-.
bool ReadScript(const std::string& name, TableScript& script, std::string& error) {
  if (name == "-") return ReadTableScript(std::cin, script, error);
  std::ifstream in(name);
  if (!in) {
    error = "the table " + name + " cannot be opened";
    return false;
  }
  return ReadTableScript(in, script, error);
}

}  // namespace

int ApplyTable(const BatchRequest& request, PartList* list) {
  TableScript script;
  std::vector<PlacedPartition> placed;
  std::string error;
  // PlaceScript runs only on a table that was read to its end; whichever step fails has left its
  // message in error.
  if (!ReadScript(request.tableFile, script, error) ||
      !PlaceScript(script, LastUsableLba(list->drive), placed, error)) {
    Complain("%s", error.c_str());
    return BATCH_REFUSED;
  }
  static PartList disk;
  // Copied before StartExactList gets the list, so that PlaceExactPartition can be given the list
  // as it came in beside the one being filled.
  disk = *list;
  StartExactList(list);
  // placed is sorted by number, so the slots 1 to 4 go in before the logicals 5, 6, ...
  for (const PlacedPartition& p : placed) {
    if (PlaceExactPartition(list, &disk, p.number, p.start, p.sectors, p.type,
                            p.bootable ? ACTIVE : 0) < 0) {
      Complain("line %d: the partition list holds %d records, free space included", p.line,
               MAX_PARTS);
      return BATCH_REFUSED;
    }
  }
  FinishExactList(list);
  // The last check before the write. A refusal here, like the one in the loop, comes after work on
  // list has begun but before WriteWithUndo is reached.
  if (!ReportFaults(list, placed)) return BATCH_REFUSED;
  // Without a label-id line both values are 0; setDiskId is what tells that case from a label-id
  // of 0.
  list->setDiskId = script.hasLabelId ? 1 : 0;
  list->diskId = script.labelId;
  // One choice feeds both destructive and fixBoot, so noWipe turns the two off together.
  int wipe = request.noWipe ? 0 : 1;
  TableWrite write = {list, wipe, wipe};
  return WriteWithUndo(request, RunTableWrite, &write);
}
