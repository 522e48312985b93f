#include "partition/boot_objects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "disk/drive_ops.h"
#include "partition/partition_disk.h"
#include "partition/partition_save.h"
#include "platform/virtual/virtual_disk.h"

namespace {

// A boot sector with an OEM name, signed.
std::vector<uint8_t> BootSector(const char* oem) {
  std::vector<uint8_t> sector(512, 0);
  sector[0] = 0xEB;
  for (int i = 0; i < 8 && oem[i] != '\0'; ++i) sector[3 + i] = static_cast<uint8_t>(oem[i]);
  sector[510] = 0x55, sector[511] = 0xAA;
  return sector;
}

// What a scan reported: "cylinder:head:kind:oem" for each object (the OEM name of boot sectors
// only), the removal states, the number of progress calls.
struct Recorder {
  std::vector<std::string> objects;
  std::vector<int> removals;
  int progressCalls = 0;
  int stopAt = 0;  // the progress call (1-based) that stops the scan; 0: none

  static int Progress(void* context, uint32_t, uint32_t) {
    auto* r = static_cast<Recorder*>(context);
    return ++r->progressCalls == r->stopAt ? SCAN_STOP : SCAN_GO_ON;
  }
  static void Found(void* context, const BootObject* o) {
    auto* r = static_cast<Recorder*>(context);
    char text[64];
    std::snprintf(text, sizeof text, "%u:%u:%d:%.*s", o->cylinder, o->head, o->kind,
                  o->kind == OBJECT_BOOT_SECTOR ? 8 : 0, reinterpret_cast<const char*>(o->oemName));
    r->objects.push_back(text);
    r->removals.push_back(o->removal);
  }
  int Scan(const PartList* list, int everyHead) {
    ScanObserver observer{Progress, Found, this};
    return ScanBootObjectsOn(gs_WorkDrive, list, everyHead, &observer);
  }
};

class BootObjectsTest : public PartitionDisk {
 protected:
  // ThreeLogicals saved (EBRs at heads 0 of cylinders 100, 200, 300), a boot sector at the start
  // of every partition, and three leftovers: a boot sector at head 0 of cylinder 50 (inside
  // partition 1), one at head 5 of cylinder 250 (only an every-head scan reads it) and an old
  // EBR at head 2 of cylinder 450 (in the free block 400-499).
  void Layout() {
    ThreeLogicals();
    ASSERT_EQ(WriteTables(&list, 0, 0), 0);
    Put(Lba(0, 1), BootSector("PRIMARY1"));
    for (uint32_t c : {100u, 200u, 300u}) Put(Lba(c, 1), BootSector("LOGICAL "));
    Put(Lba(50), BootSector("OLD FAT "));
    Put(Lba(250, 5), BootSector("DEEP    "));
    std::vector<uint8_t> ebr = TableSector({{0x06, 63, 1000}});
    ebr[TABLE_OFFSET + 1] = ebr[TABLE_OFFSET + 2] = 1;  // its start head and sector
    Put(Lba(450, 2), ebr);
    ASSERT_EQ(Read(), 0);
    vpc::ClearCallCounts(0x80);
  }

  // The sectors the layout holds, to compare before and after a scan.
  std::vector<std::vector<uint8_t>> Sectors() const {
    std::vector<std::vector<uint8_t>> all;
    for (uint32_t lba : {Lba(0), Lba(0, 1), Lba(50), Lba(100), Lba(100, 1), Lba(200), Lba(200, 1),
                         Lba(250, 5), Lba(300), Lba(300, 1), Lba(450, 2)}) {
      all.push_back(Sector(lba));
    }
    return all;
  }
};

const std::vector<std::string> FEW_HEADS = {
    "0:0:1:",   "0:1:3:PRIMARY1",   "50:0:3:OLD FAT ", "100:0:2:",         "100:1:3:LOGICAL ",
    "200:0:2:", "200:1:3:LOGICAL ", "300:0:2:",        "300:1:3:LOGICAL ", "450:2:2:"};

TEST_F(BootObjectsTest, SearchListsTablesAndBootSectorsOfTheHeadsRead) {
  Layout();
  Recorder few;
  EXPECT_EQ(few.Scan(nullptr, 0), SCAN_DONE);
  EXPECT_EQ(few.objects, FEW_HEADS);
  EXPECT_EQ(vpc::CallCount(0x80, 0x43), 0u) << "a search writes nothing";

  Recorder every;
  EXPECT_EQ(every.Scan(nullptr, 1), SCAN_DONE);
  std::vector<std::string> all = FEW_HEADS;
  all.insert(all.begin() + 7, "250:5:3:DEEP    ");
  EXPECT_EQ(every.objects, all);
  for (int removal : every.removals) EXPECT_EQ(removal, REMOVAL_NONE);
}

TEST_F(BootObjectsTest, SearchReadsOneSectorPerTrackInOneCallEach) {
  Blank();
  vpc::ClearCallCounts(0x80);
  Recorder few;
  few.Scan(nullptr, 0);
  EXPECT_EQ(vpc::CallCount(0x80, 0x42), 500u * 3);
  Recorder every;
  every.Scan(nullptr, 1);
  EXPECT_EQ(vpc::CallCount(0x80, 0x42), 500u * 3 + 500u * 16);
  // Checks come before the first read and then ever more rarely while no time passes.
  EXPECT_GT(every.progressCalls, 1);
  EXPECT_LT(every.progressCalls, 20);
}

TEST_F(BootObjectsTest, StoppingEndsTheScanAtOnce) {
  Layout();
  Recorder r;
  r.stopAt = 1;
  EXPECT_EQ(r.Scan(nullptr, 1), SCAN_STOPPED);
  EXPECT_TRUE(r.objects.empty());
  EXPECT_EQ(vpc::CallCount(0x80, 0x42), 0u);
}

TEST_F(BootObjectsTest, RemovalClearsExactlyTheSignaturesNoPartitionAccountsFor) {
  Layout();
  std::vector<std::vector<uint8_t>> before = Sectors();
  Recorder r;
  EXPECT_EQ(r.Scan(&list, 1), SCAN_DONE);
  EXPECT_EQ(r.objects,
            (std::vector<std::string>{"50:0:3:OLD FAT ", "250:5:3:DEEP    ", "450:2:2:"}));
  for (int removal : r.removals) EXPECT_EQ(removal, REMOVAL_DONE);
  EXPECT_EQ(vpc::CallCount(0x80, 0x43), 3u);
  std::vector<std::vector<uint8_t>> after = Sectors();
  for (size_t i = 0; i < before.size(); ++i) {
    bool removed = i == 2 || i == 7 || i == 10;
    std::vector<uint8_t> expected = before[i];
    if (removed) expected[510] = expected[511] = 0;
    EXPECT_EQ(after[i], expected) << "sector " << i;
  }
  // Nothing is left to remove, and the tables read as before.
  Recorder again;
  EXPECT_EQ(again.Scan(&list, 1), SCAN_DONE);
  EXPECT_TRUE(again.objects.empty());
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(Summary(list),
            "1:06:0-99 2:05:100-499 5:06:100-199 6:06:200-299 7:06:300-399 -1:00:400-499");
}

TEST_F(BootObjectsTest, RemovalKeepsAnEbrThatLiesOnACylinderWhereNoRecordStarts) {
  // Logical 6's EBR on the last track of cylinder 199, where no record starts: the free block
  // before it ends at 198.
  Attach(SMALL_DISK);
  uint32_t ext = Lba(100);
  uint32_t ebr2 = Lba(199, 15);
  Put(0, TableSector({{0x06, Lba(0, 1), Lba(100) - Lba(0, 1)}, {0x05, ext, Lba(500) - ext}}));
  Put(ext, TableSector({{0x06, 63, Lba(151) - ext - 63}, {0x05, ebr2 - ext, Lba(300) - ebr2}}));
  Put(ebr2, TableSector({{0x06, Lba(200) - ebr2, Lba(100)}}));
  ASSERT_EQ(Read(), 0) << Summary(list);
  ASSERT_EQ(Summary(list),
            "1:06:0-99 2:05:100-499 5:06:100-150 -1:00:151-198 6:06:200-299 "
            "-1:00:300-499");
  Recorder r;
  EXPECT_EQ(r.Scan(&list, 1), SCAN_DONE);
  EXPECT_TRUE(r.objects.empty()) << r.objects[0];
  EXPECT_EQ(Sector(ebr2)[511], 0xAA);
  EXPECT_EQ(Read(), 0);
}

TEST_F(BootObjectsTest, RemovalIsRefusedUnlessTheListIsAFaithfulCleanReadOfTheDisk) {
  enum Fault { UNREADABLE_EBR, UNSIGNED_EBR, OTHER_MBR, EDITED_LIST, OVERLAP };
  struct Case {
    const char* name;
    Fault fault;
    bool beforeRead;  // the fault is there when the tool reads the tables
  };
  const Case cases[] = {
      {"EBR unreadable when read", UNREADABLE_EBR, true},
      {"EBR unreadable since", UNREADABLE_EBR, false},
      {"EBR unsigned when read", UNSIGNED_EBR, true},
      {"EBR unsigned since", UNSIGNED_EBR, false},
      {"MBR changed behind the list", OTHER_MBR, false},
      {"unsaved edit", EDITED_LIST, false},
      {"overlapping partitions", OVERLAP, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout();
    auto apply = [&] {
      if (c.fault == UNREADABLE_EBR) vpc::MarkBadSectors(0x80, Lba(200), 1);
      if (c.fault == UNSIGNED_EBR) {
        std::vector<uint8_t> ebr = Sector(Lba(200));
        ebr[510] = ebr[511] = 0;
        Put(Lba(200), ebr);
      }
      if (c.fault == OVERLAP) {
        std::vector<uint8_t> mbr = Sector(0);
        mbr[TABLE_OFFSET + 16 + 8] -= 63;  // the extended partition starts inside partition 1
        Put(0, mbr);
      }
    };
    if (c.beforeRead) {
      apply();
      Read();
    } else {
      apply();
      if (c.fault == OTHER_MBR) Put(0, TableSector({{0x06, Lba(0, 1), Lba(100) - Lba(0, 1)}}));
      if (c.fault == EDITED_LIST) DeletePartition(&list, Index(7));
    }
    std::vector<std::vector<uint8_t>> before = Sectors();
    vpc::ClearCallCounts(0x80);
    Recorder r;
    EXPECT_EQ(CheckRemovalAllowed(&list), SCAN_REFUSED);
    EXPECT_EQ(r.Scan(&list, 1), SCAN_REFUSED);
    EXPECT_TRUE(r.objects.empty());
    EXPECT_EQ(vpc::CallCount(0x80, 0x43), 0u);
    vpc::ClearFaults(0x80);
    EXPECT_EQ(Sectors(), before);
  }
}

TEST_F(BootObjectsTest, AFailedWriteIsReportedPerSectorAndTheScanGoesOn) {
  Layout();
  // The drive answers writes as write-protected from now on.
  FreeDrives();
  vpc::RemoveDrives();
  ASSERT_TRUE(AttachHardDisk(*image, geometry, true));
  ASSERT_EQ(InitDrives(), 0);
  disk = HardDisk(1);
  ASSERT_EQ(Read(), 0);
  Recorder r;
  EXPECT_EQ(r.Scan(&list, 1), SCAN_DONE);
  EXPECT_EQ(r.removals, (std::vector<int>{REMOVAL_FAILED, REMOVAL_FAILED, REMOVAL_FAILED}));
  EXPECT_EQ(Sector(Lba(50))[511], 0xAA);
}

class ReloadTest : public PartitionDisk {
 protected:
  void Saved() {
    ThreeLogicals();
    ASSERT_EQ(WriteTables(&list, 0, 0), 0);
    ASSERT_EQ(Read(), 0);
  }
};

TEST_F(ReloadTest, ALogicalDeletedButNotSavedComesBack) {
  Saved();
  std::string read = Summary(list);
  DeletePartition(&list, Index(6));
  ASSERT_EQ(FindByNumber(&list, 7), 0) << "the former 7 is 6 now";
  EXPECT_EQ(ReloadLogicalLevel(&list), 0);
  EXPECT_EQ(Summary(list), read);
  EXPECT_EQ(list.modified, MODIFIED_LAYOUT);
  EXPECT_EQ(list.savable, 1);
  EXPECT_EQ(list.lastNumber, 7);
}

TEST_F(ReloadTest, AnOldChainFillsANewExtendedPartition) {
  Saved();
  // The extended partition is deleted and made again in the list: its chain is still on disk.
  DeletePartition(&list, Index(2));
  ASSERT_EQ(Summary(list), "1:06:0-99 0:00:100-499");
  Create(1, 100, 499, KIND_EXTENDED);
  EXPECT_EQ(ReloadLogicalLevel(&list), 0);
  EXPECT_EQ(Summary(list),
            "1:06:0-99 2:05:100-499 5:06:100-199 6:06:200-299 7:06:300-399 -1:00:400-499");
}

TEST_F(ReloadTest, ChainFaultsAreReportedAndNeverHang) {
  struct Case {
    const char* name;
    std::vector<uint8_t> firstEbr;
    uint16_t flags;
    int savable;
  };
  const uint32_t ext = 100u * 16 * 63;
  const Case cases[] = {
      {"a chain that links to itself", TableSector({{0x06, 63, 1000}, {0x05, 0, 2000}}),
       TABLE_TOO_MANY | TABLE_OVERLAP, 0},
      {"an empty chain", TableSector({}), RELOAD_NO_LOGICALS, 1},
      {"an unsigned first EBR", TableSector({{0x06, 63, 1000}}, false),
       RELOAD_NO_LOGICALS | TABLE_CUT, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Saved();
    Put(ext, c.firstEbr);
    EXPECT_EQ(ReloadLogicalLevel(&list), c.flags);
    EXPECT_EQ(list.savable, c.savable);
    EXPECT_LE(list.count, MAX_PARTS);
  }
  Blank();
  EXPECT_EQ(ReloadLogicalLevel(&list), RELOAD_NO_EXTENDED);
  EXPECT_EQ(list.modified, MODIFIED_NONE);
}

}  // namespace
