// Every write of the program's disk-writing operations, failed in turn: a destructive save
// through its dialog, the boot manager's install to the MBR, to a partition and to a floppy, a
// move with data through its dialog, an UNDO restore and quick formats of FAT12 and FAT32.
#include "faults/fault_sweep.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "bootmgr/install_fixture.h"
#include "bootmgr/installer.h"
#include "disk/drive_ops.h"
#include "disk/drives.h"
#include "fat/fat_format.h"
#include "partition/partition_disk.h"
#include "partition/partition_edit.h"
#include "partition/partition_list.h"
#include "partition/partition_save.h"
#include "partition/screen/tool_screen.h"
#include "partition/tool/tool_dialogs.h"
#include "ui/console_input.h"
#include "ui/error_box.h"
#include "undo/undo_file.h"

namespace {

PartList& s_List = gs_PartList;

// The small disk: 20 cylinders of 4 heads and 63 sectors.
constexpr uint32_t CYL = 4 * 63;
constexpr uint32_t TRACK = 63;
constexpr uint32_t WIPED = 9;  // a new partition's first sector and the 8 the wipe looks at

void PutSector(FaultSweep& t, int image, uint32_t lba, const std::vector<uint8_t>& bytes) {
  t.Image(image).Write(lba, bytes);
}

void ReadList() {
  ReadPartitionTables(HardDisk(1), &s_List, 1);
}

int Index(int number) {
  return FindByNumber(&s_List, number) - 1;
}

// A blank disk of old bytes (signed sectors among them, which the wipe must find) and a new
// layout in the list: active primary 1 on 0-4, extended 5-19 with logicals on 5-9 and 10-19.
void LayNewTables(FaultSweep& t) {
  t.AddHardDisk(20, 4, 63, 0x5A);
  for (uint32_t lba : {TRACK + 3, 5 * CYL + TRACK + 8, 10 * CYL + TRACK + 1})
    PutSector(t, 0, lba, SignedSector(0x6B));
  t.Start();
  for (uint32_t lba : {0u, 5 * CYL, 10 * CYL}) t.Allow(0, lba, 1);  // MBR and EBRs
  for (uint32_t lba : {TRACK, 5 * CYL + TRACK, 10 * CYL + TRACK}) t.Allow(0, lba, WIPED);
}

void NewTables() {
  ReadList();
  ASSERT_EQ(CreatePartition(&s_List, 0, 0, 4, KIND_PRIMARY), 0);
  ASSERT_EQ(CreatePartition(&s_List, 1, 5, 19, KIND_EXTENDED), 0);
  ASSERT_EQ(CreatePartition(&s_List, s_List.count - 1, 5, 9, KIND_LOGICAL), 0);
  ASSERT_EQ(CreatePartition(&s_List, s_List.count - 1, 10, 19, KIND_LOGICAL), 0);
  s_List.entries[Index(1)].boot = ACTIVE;
}

// The save dialog with its questions: the disk is right, destructive, an UNDO file, go on.
bool SaveDialog(FaultSweep& t) {
  NewTables();
  FaultSweep::Keys({'y', 'y', 'y'});
  FaultSweep::Type(t.undoFile);
  FaultSweep::Keys({KEY_ENTER, 'y', KEY_ENTER, KEY_ENTER});
  int result = SavePartitionTables(&s_List);
  return result == 0 && FaultSweep::Shown("分區表現在已儲存完畢！");
}

// The tables' UNDO file recorded and the save made; the restore puts the old bytes back.
void LayWrittenTables(FaultSweep& t) {
  LayNewTables(t);
  t.restored = t.Snapshot();
  NewTables();
  ASSERT_EQ(UndoBegin(t.undoFile.c_str()), 0);
  ASSERT_EQ(WriteTables(&s_List, 1, 0), 0);
  ASSERT_EQ(UndoEnd(), 0);
  NewTables();
  ASSERT_EQ(WriteTables(&s_List, 1, 0), 0);
}

bool Restore(FaultSweep& t) {
  return UndoRestore(t.undoFile.c_str()) == UNDO_OK;
}

// Install targets: the MBR track and a partition of type 20h on the small disk, a floppy.
void LayMbrTrack(FaultSweep& t) {
  t.AddHardDisk(20, 4, 63, 0x5A);
  PutSector(t, 0, 0, TableSector({{0x06, TRACK, 20 * CYL - TRACK, ACTIVE}}));
  t.Start();
  t.Allow(0, 0, static_cast<uint64_t>(BootTotalSectors()));
}

bool InstallMbr(FaultSweep&) {
  InstallRecord r = FirstSectorInstall(HardDisk(1), TARGET_MBR);
  return WriteBootManager(&r) == INSTALL_OK;
}

void LayBootPartition(FaultSweep& t) {
  t.AddHardDisk(20, 4, 63, 0x5A);
  PutSector(t, 0, 0,
            TableSector({{0x06, TRACK, 10 * CYL - TRACK, ACTIVE}, {0x06, 10 * CYL, 10 * CYL}}));
  t.Start();
  t.Allow(0, 0, 1);
  t.Allow(0, 10 * CYL, static_cast<uint64_t>(BootTotalSectors()));
}

// As the install dialog leaves it: partition 2 becomes type 20h and active, the table first.
bool InstallPartition(FaultSweep&) {
  ReadList();
  PartInfo* place = &s_List.entries[Index(2)];
  place->systemId = place->realSystemId = TYPE_BOOT_MANAGER;
  SetActive(&s_List, place, 0);
  s_List.modified = MODIFIED_TYPES;
  InstallRecord r{};
  r.drive = HardDisk(1);
  r.list = &s_List;
  r.place = *place;
  r.saveTableFirst = 1;
  r.installTarget = 2;
  return WriteBootManager(&r) == INSTALL_OK;
}

void LayFloppy(FaultSweep& t) {
  t.AddFloppy(0x5A);
  t.AddHardDisk(20, 4, 63, 0x00);
  t.Start();
  t.target = 0x00;
  t.Allow(0, 0, static_cast<uint64_t>(BootTotalSectors()));
}

bool InstallFloppy(FaultSweep&) {
  InstallRecord r = FirstSectorInstall(FloppyDrive(1), TARGET_FLOPPY);
  return WriteBootManager(&r) == INSTALL_OK;
}

// On a disk of 20 cylinders of 2 heads: primary 1 (a FAT12 volume on cylinders 4-5, every
// sector distinct) moves onto 5-6, up against primary 2 on 7-19: the copy overlaps itself.
void LayMove(FaultSweep& t) {
  constexpr uint32_t C = 2 * 63;
  t.AddHardDisk(20, 2, 63, 0x5A);
  std::vector<uint8_t> data(2 * C * 512);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i / 512 + i * 7);
  PutSector(t, 0, 4 * C, data);
  PutSector(t, 0, 0, TableSector({{0x01, 4 * C, 2 * C, ACTIVE}, {0x06, 7 * C, 13 * C}}));
  t.Start();
  ReadList();
  std::vector<uint8_t> boot(512);
  BuildBootSector(&s_List, Index(1), boot.data());
  PutSector(t, 0, 4 * C, boot);
  t.Allow(0, 0, 1);
  t.Allow(0, 4 * C, 3 * C);
}

// The adjust menu: move, up to the next partition, with the data, sure; an UNDO file, go on.
bool MoveDialog(FaultSweep& t) {
  ReadList();
  FaultSweep::Keys({'2', '2', 'y', 'y', 'y'});
  FaultSweep::Type(t.undoFile);
  FaultSweep::Keys({KEY_ENTER, 'y', KEY_ENTER, KEY_ENTER, KEY_ENTER});
  AdjustMenu(&s_List, Index(1));
  bool failed = FaultSweep::Shown(ERROR_MESSAGES[ERR_TABLE_IO]) ||
                FaultSweep::Shown(ERROR_MESSAGES[ERR_DRIVE_IO]);
  return !failed && s_List.modified == MODIFIED_NONE && s_List.entries[Index(1)].startCylinder == 5;
}

// Primary 1 over cylinders 1 to the end, of the type given.
void LayVolume(FaultSweep& t, uint32_t cylinders, uint32_t heads, uint8_t type) {
  t.AddHardDisk(cylinders, heads, 63, 0x5A);
  uint32_t cylinder = heads * 63;
  PutSector(t, 0, 0, TableSector({{type, cylinder, (cylinders - 1) * cylinder, ACTIVE}}));
  t.Start();
  t.Allow(0, cylinder, uint64_t{cylinders - 1} * cylinder);
}

bool Format(FaultSweep&) {
  ReadList();
  FaultSweep::Keys({'y', 'y'});
  return QuickFormat(&s_List, Index(1)) == FORMAT_DONE;
}

const SweepOperation OPERATIONS[] = {
    {"destructive save", LayNewTables, SaveDialog, true},
    {"UNDO restore", LayWrittenTables, Restore, true},
    {"install to the MBR", LayMbrTrack, InstallMbr},
    {"install to a partition", LayBootPartition, InstallPartition},
    {"install to a floppy", LayFloppy, InstallFloppy, false, false},
    {"move with data", LayMove, MoveDialog, true},
    {"quick format FAT12", [](FaultSweep& t) { LayVolume(t, 20, 4, 0x01); }, Format, false, true,
     true},
    {"quick format FAT32", [](FaultSweep& t) { LayVolume(t, 70, 16, 0x0B); }, Format, false, true,
     true},
};

TEST_F(FaultSweep, EveryFailingWriteIsReportedStaysInItsAreaAndIsUndone) {
  s_Operations = s_Faults = 0;
  for (const SweepOperation& operation : OPERATIONS) Sweep(operation);
  std::printf("fault sweep: %d operations, %d faults tried\n", s_Operations, s_Faults);
  EXPECT_EQ(s_Operations, static_cast<int>(std::size(OPERATIONS)));
}

}  // namespace
