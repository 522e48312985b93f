// Cluster chains on volumes mkfs.fat made and mtools filled: the walk and the chain save against
// mshowfat, the ends of a chain (marks, reserved values, loops, bounds), FAT12 entries across
// a FAT sector boundary, the fallback to the second FAT, and boot sectors no walk may trust.
#include <gtest/gtest.h>

#include <iterator>

#include "fat/fat_chain.h"
#include "fat/fat_views.h"
#include "fat/views_volume.h"
#include "platform/virtual/virtual_disk.h"
#include "support/file_bytes.h"

namespace {

// Runs the cluster walk, the chain save and the chain view on freshly made volumes, and the boot
// sector parser on sectors built in memory. A volume test calls MakeVolume first, because the
// layout, the sector addresses and the keys' targets depend on it; mtools then adds files, or
// SetEntry bends the first FAT into the chain under test. The interactive tools find their keys
// already queued when they are called, and are judged by the file they save or by the sectors
// recorded in s_opened. That record grows across calls, so a test that views twice either clears
// it or expects both.
class ChainTest : public FatVolumeTest {
 protected:
  // The clusters of a walk from first.
  std::vector<uint32_t> Walk(uint32_t first) {
    ChainWalk walk;
    StartChain(&walk, Partition(), Layout(), first);
    // StartChain already stands on the first cluster, so that one is listed before any step; a
    // chain that ends at once still gives one element.
    std::vector<uint32_t> clusters{walk.cluster};
    while (StepChain(&walk)) clusters.push_back(walk.cluster);
    return clusters;
  }
  // Sets the entry of cluster in the first FAT, as the type stores it.
  void SetEntry(uint32_t cluster, uint32_t value) {
    FatLayout l = Layout();
    // A FAT12 entry takes one and a half bytes: cluster 340 starts at byte 510 and cluster 341 at
    // byte 511.
    uint32_t offset = l.type == 12 ? cluster * 3 / 2 : cluster * (l.type == 16 ? 2 : 4);
    uint32_t lba = Start() + l.reserved + offset / 512;
    // Two sectors are read and written back because a FAT12 entry can straddle them: the entry of
    // cluster 341 has its first byte at 511 and its second in the next sector.
    std::vector<uint8_t> fat = Bytes(lba, 2);
    uint8_t* p = &fat[offset % 512];
    if (l.type == 12) {
      uint32_t word = p[0] | p[1] << 8;
      // Two FAT12 entries share a byte, so the neighbour's four bits are kept. An odd cluster owns
      // the upper 12 bits of the word, an even one the lower 12. The value must fit in 12 bits, or
      // it would spill into the neighbour of an even cluster.
      word = cluster & 1 ? (word & 0x000F) | value << 4 : (word & 0xF000) | value;
      p[0] = static_cast<uint8_t>(word);
      p[1] = static_cast<uint8_t>(word >> 8);
    } else {
      // FAT32 entries are stored with all 32 bits, the top four included, so that a case can plant
      // bits the walk has to mask.
      for (int k = 0; k < l.type / 8; ++k) p[k] = static_cast<uint8_t>(value >> (8 * k));
    }
    // The second FAT keeps its old entries, so a walk that follows the planted chain must have
    // read the first.
    image->Write(lba, fat);
  }
  // The chain from first saved through the menu's keys, as the file holds it.
  std::vector<uint8_t> Save(uint32_t first) {
    std::string path = Directory() + "/chain";
    // Every save of a test goes to the same path; without the removal a file left by the previous
    // save could pass for this one's result.
    std::remove(path.c_str());
    Type(std::to_string(first));
    Keys({KEY_ENTER});
    Type(path);
    Keys({KEY_ENTER});
    EXPECT_EQ(SaveClusterChain(Partition()), 0);
    return ReadFileBytes(path);
  }
};

class ChainOnEveryType : public ChainTest, public ::testing::WithParamInterface<VolumeSpec> {};

TEST_P(ChainOnEveryType, WalkAndSaveHoldWhatMshowfatLists) {
  MakeVolume(GetParam());
  std::vector<uint8_t> a = PutFile("::A.BIN", 3000);
  PutFile("::B.BIN", 2000);
  std::vector<uint8_t> c = PutFile("::C.BIN", 7000);
  // Frees a hole between A and C. FRAG.BIN is larger than the hole, so an allocation that fills it
  // has to go on behind C and the chain gets a jump.
  Mtools("mdel", "::B.BIN");
  std::vector<uint8_t> frag = PutFile("::FRAG.BIN", 20000);
  uint32_t clusterBytes = Layout().perCluster * 512;
  bool fragmented = false;
  for (const auto& [name, bytes] :
       {std::pair{"::A.BIN", a}, {"::C.BIN", c}, {"::FRAG.BIN", frag}}) {
    std::vector<uint32_t> clusters = Clusters(name);
    ASSERT_FALSE(clusters.empty()) << name;
    // A single pair of clusters that are not neighbours, in any of the files, is enough.
    for (size_t i = 1; i < clusters.size(); ++i) fragmented |= clusters[i] != clusters[i - 1] + 1;
    EXPECT_EQ(Walk(clusters[0]), clusters) << name;
    std::vector<uint8_t> saved = Save(clusters[0]);
    // The save writes whole clusters, not the file's length: with 2048-byte clusters the 3000
    // bytes of A.BIN come out as 4096. The size must be asserted first, since the comparison below
    // reads as many saved bytes as the file has.
    ASSERT_EQ(saved.size(), clusters.size() * clusterBytes) << name;
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), saved.begin())) << name;
  }
  // FAT32 is exempt because its FSInfo sector carries a next-free hint, with which the allocation
  // can pass over the hole.
  if (GetParam().fatType != 32) {
    EXPECT_TRUE(fragmented) << "no file of the case is fragmented";
  }
}

INSTANTIATE_TEST_SUITE_P(Types, ChainOnEveryType, ::testing::Values(FAT12, FAT16, FAT32),
                         FatTypeName);

TEST_F(ChainTest, SavingClusterZeroOfFat16SavesTheRootDirectory) {
  MakeVolume(FAT16);
  PutFile("::A.BIN", 100);
  FatLayout l = Layout();
  // Sixteen 32-byte entries fill a sector. The root directory lies right behind the two FATs,
  // which is where the expected bytes are read.
  ASSERT_EQ(l.rootSectors, l.rootEntries / 16);
  EXPECT_EQ(Save(0), Bytes(Start() + l.reserved + 2 * l.perFat, l.rootSectors));
}

struct EndCase {
  const char* name;
  VolumeSpec volume;
  std::vector<std::pair<uint32_t, uint32_t>> entries;  // cluster, value
  uint32_t first;
  // The first cluster is always part of the expected walk, even where its own entry ends the
  // chain, as in the bad mark cases.
  std::vector<uint32_t> walked;
};

// googletest prints the parameter through this function, so a failure shows the case's name
// instead of the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class ChainEnds : public ChainTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ChainEnds, StopWhereTheChainEnds) {
  MakeVolume(GetParam().volume);
  // The bound depends on the volume just made, so it can't be written into the case table, which
  // is built before any volume exists.
  uint32_t bound = Layout().entries;
  for (auto [cluster, value] : GetParam().entries)
    SetEntry(cluster, value == 0xB0B ? bound : value);
  EXPECT_EQ(Walk(GetParam().first), GetParam().walked);
}

// 0xB0B stands for the layout's number of entries, the first cluster number that is not valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChainEnds,
    ::testing::Values(
        EndCase{"LoopStopsAtTheFirstRepeat", FAT16, {{5, 6}, {6, 7}, {7, 5}}, 5, {5, 6, 7}},
        EndCase{"SelfPointer", FAT16, {{5, 5}}, 5, {5}},
        EndCase{"ReservedValue", FAT16, {{5, 6}, {6, 1}}, 5, {5, 6}},
        EndCase{"Fat16BadMark", FAT16, {{5, 0xFFF7}}, 5, {5}},
        EndCase{"Fat16EndMark", FAT16, {{5, 6}, {6, 0xFFF8}}, 5, {5, 6}},
        EndCase{"BeyondTheClusters", FAT16, {{5, 0xB0B}}, 5, {5}},
        EndCase{"Fat12BadMark", FAT12, {{5, 0xFF7}}, 5, {5}},
        EndCase{"Fat12AcrossSectors",
                FAT12,
                {{340, 341}, {341, 342}, {342, 0xFFF}},
                340,
                {340, 341, 342}},
        EndCase{"Fat12OddEvenPair", FAT12, {{10, 11}, {11, 12}, {12, 0xFF8}}, 10, {10, 11, 12}},
        EndCase{"Fat32TopBitsMasked", FAT32, {{5, 0xF0000006}, {6, 0x1FFFFFF8}}, 5, {5, 6}},
        EndCase{"Fat32BadMark", FAT32, {{5, 0x0FFFFFF7}}, 5, {5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChainTest, AnUnreadableFirstFatSectorIsReadFromTheSecond) {
  MakeVolume(FAT16);
  PutFile("::A.BIN", 9000);
  std::vector<uint32_t> clusters = Clusters("::A.BIN");
  FatLayout l = Layout();
  // mtools wrote the chain into both FATs, so the second copy can supply the whole walk.
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, Start() + l.reserved, 1));
  EXPECT_EQ(Walk(clusters[0]), clusters);
  ASSERT_TRUE(vpc::MarkBadSectors(0x80, Start() + l.reserved + l.perFat, 1));
  // With both copies unreadable there is no next cluster to learn, and the walk ends after the one
  // it was given.
  EXPECT_EQ(Walk(clusters[0]), std::vector<uint32_t>{clusters[0]});
}

// The chain view: one cluster after the other in the sector editor, in the display its start
// or a directory's "." and ".." call for.
class ChainView : public ChainTest {
 protected:
  uint32_t Lba(uint32_t cluster) { return Start() + ClusterOffset(Layout(), cluster); }
  std::vector<OpenedSector> Opened(std::initializer_list<std::pair<uint32_t, int>> clusters) {
    std::vector<OpenedSector> v;
    for (auto [cluster, mode] : clusters) v.push_back({Lba(cluster), mode});
    return v;
  }
  // The answers are the keys pressed after each cluster shown, the last one often closing a
  // notice. All of them must be used up: a key left over means the view stopped earlier than
  // expected.
  void View(uint32_t first, std::initializer_list<uint16_t> answers) {
    Type(std::to_string(first));
    Keys({KEY_ENTER});
    for (uint16_t key : answers) Keys({key});
    EXPECT_EQ(ShowClusterChain(Partition()), 0);
    EXPECT_EQ(KeysLeft(), 0u);
  }
};

TEST_F(ChainView, FollowsTheChainIntoADirectoryAndToItsEnd) {
  MakeVolume(FAT16);
  PutFile("::A.BIN", 3000);
  Mtools("mmd", "::SUB");
  std::vector<uint32_t> a = Clusters("::A.BIN");
  uint32_t sub = Clusters("::SUB")[0];
  ASSERT_EQ(a.size(), 2u);
  // Replaces the end mark of A.BIN's second and last cluster, so that the chain runs on into the
  // directory's cluster, where the display has to change.
  SetEntry(a[1], sub);
  View(a[0], {'Y', 'Y', KEY_ENTER});
  EXPECT_EQ(s_opened, Opened({{a[0], VIEW_HEX}, {a[1], VIEW_HEX}, {sub, VIEW_DIRECTORY}}));
  EXPECT_TRUE(Shown("後 方 已 無 鏈 結。"));

  s_opened.clear();
  // N after the first cluster ends the view although the chain goes on.
  View(a[0], {'N'});
  EXPECT_EQ(s_opened, Opened({{a[0], VIEW_HEX}}));
}

TEST_F(ChainView, RootClustersShowTheRootDirectory) {
  MakeVolume(FAT16);
  // Cluster 1 has no data area of its own; on FAT16 it leads to the fixed root directory, whose
  // first sector lies rootSectors before the data.
  View(1, {KEY_ENTER});
  EXPECT_EQ(s_opened, (std::vector<OpenedSector>{
                          {Start() + Layout().dataStart - Layout().rootSectors, VIEW_DIRECTORY}}));
}

TEST_F(ChainView, Fat32ClustersUpToTwoShowTheFirstDataCluster) {
  MakeVolume(FAT32);
  // FAT32 has no fixed root area, so number 1 is raised to cluster 2, where mkfs.fat puts the root
  // directory.
  View(1, {KEY_ENTER});
  View(2, {KEY_ENTER});
  EXPECT_EQ(s_opened, Opened({{2, VIEW_DIRECTORY}, {2, VIEW_DIRECTORY}}));
}

TEST_F(ChainView, ThePromptTakesOnlyClustersOfTheVolume) {
  MakeVolume(FAT12);
  uint32_t entries = Layout().entries;
  // Valid numbers end at entries - 1, so this is the smallest number too large. Enter leaves the
  // prompt open, and Esc is then needed to leave it; the cancel returns 0, not an error.
  Type(std::to_string(entries));
  Keys({KEY_ENTER, KEY_ESC});
  EXPECT_EQ(ShowClusterChain(Partition()), 0);
  EXPECT_TRUE(Shown("請 輸 入 磁 簇 編 號(0-" + std::to_string(entries - 1) + ")："));
  EXPECT_TRUE(s_opened.empty());
  EXPECT_EQ(KeysLeft(), 0u);
}

// Boot sector fields of a FAT16 volume on a partition of the given size.
struct LayoutCase {
  const char* name;
  std::vector<std::pair<int, uint8_t>> bytes;  // offset, value
  // The FAT type in bits for an accepted sector, otherwise FAT_NOT_FAT.
  int result;
};

// A sector the parser accepts, which the cases then spoil. The system area takes 1 + 2 * 40 + 32 =
// 113 sectors, leaving (40000 - 113) / 4 = 9971 clusters: enough for FAT16, and few enough for the
// 10240 entries of a 40-sector FAT.
std::vector<uint8_t> Fat16Boot() {
  std::vector<uint8_t> s(512, 0);
  s[13] = 4;                   // sectors per cluster
  s[14] = 1;                   // reserved
  s[16] = 2;                   // FATs
  s[17] = 0x00, s[18] = 0x02;  // 512 root entries: 32 sectors
  s[19] = 0x40, s[20] = 0x9C;  // 40000 sectors
  s[22] = 40;                  // sectors per FAT
  std::copy_n("FAT16   ", 8, s.begin() + 54);
  s[510] = 0x55, s[511] = 0xAA;
  return s;
}

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class LayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutCases, BootSectorsNoWalkMayTrustAreRefused) {
  std::vector<uint8_t> boot = Fat16Boot();
  for (auto [offset, value] : GetParam().bytes) boot[offset] = value;
  FatLayout layout{};
  // The partition is exactly as large as the size stated in the sector, so a refusal comes from
  // the changed bytes alone.
  EXPECT_EQ(ParseFatLayout(boot.data(), 40000, &layout), GetParam().result);
}

// In the case of the system area, bytes 40h 9Ch make 40000 sectors per FAT, so the two FATs alone
// need twice the partition.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutCases,
                         ::testing::Values(LayoutCase{"Sound", {}, 16},
                                           LayoutCase{"NoSignature", {{511, 0}}, FAT_NOT_FAT},
                                           LayoutCase{"ZeroPerCluster", {{13, 0}}, FAT_NOT_FAT},
                                           LayoutCase{"ZeroFats", {{16, 0}}, FAT_NOT_FAT},
                                           LayoutCase{"ZeroPerFat", {{22, 0}}, FAT_NOT_FAT},
                                           LayoutCase{"ZeroReserved", {{14, 0}}, FAT_NOT_FAT},
                                           LayoutCase{"SystemAreaBeyondThePartition",
                                                      {{22, 0x40}, {23, 0x9C}},
                                                      FAT_NOT_FAT},
                                           LayoutCase{"OneFatIsAVolume", {{16, 1}}, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutBounds, EntriesStopAtTheClustersThePartitionHolds) {
  std::vector<uint8_t> boot = Fat16Boot();
  boot[22] = 0, boot[23] = 1;  // 256 sectors per FAT: room for 65536 entries
  FatLayout layout{};
  // The partition has half the 40000 sectors the boot sector states, and the smaller number has to
  // win.
  ASSERT_EQ(ParseFatLayout(boot.data(), 20000, &layout), 16);
  EXPECT_EQ(layout.dataStart, 1u + 512 + 32);
  // 19455 sectors behind the system area give 4863 clusters, the remaining 3 sectors being too few
  // for another. Going by the stated size would give 9863 and let a walk leave the partition.
  EXPECT_EQ(layout.clusters, (20000u - 545) / 4);  // the partition is smaller than the stated size
  // Cluster numbers start at 2, so the entries are two more than the clusters: 4865 here, with
  // 4864 the last valid number.
  EXPECT_EQ(layout.entries, layout.clusters + 2);
  EXPECT_EQ(ClusterOffset(layout, 0), 513u);
  // The last cluster ends at sector 19997, inside the 20000 of the partition.
  EXPECT_EQ(ClusterOffset(layout, layout.entries - 1) + layout.perCluster,
            545u + layout.clusters * 4);
}

TEST_F(ChainTest, ToolsRefuseAVolumeWithoutClusters) {
  MakeVolume(FAT16);
  std::vector<uint8_t> boot = Bytes(Start(), 1);
  // Zero sectors per cluster leaves no way to count or place clusters. No keys are queued, as each
  // tool has to refuse before it asks anything.
  boot[13] = 0;
  image->Write(Start(), boot);
  EXPECT_EQ(ShowClusterChain(Partition()), FAT_NOT_FAT);
  EXPECT_EQ(SaveClusterChain(Partition()), FAT_NOT_FAT);
  EXPECT_EQ(CopyFat(2, 1, Partition()), FAT_NOT_FAT);
  EXPECT_EQ(KeysLeft(), 0u);
}

}  // namespace
