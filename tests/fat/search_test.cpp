// The sector searches on volumes mkfs.fat made: exactly the boot sectors, FAT starts and the
// directory sectors of a name inside the partition, never the bait planted on the sectors just
// before and after it; the direction question (back, forth, stop); and the tests of one sector.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <stdexcept>

#include "fat/fat_views.h"
#include "fat/sector_search.h"
#include "fat/views_volume.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_keyboard.h"

namespace {

// Volumes smaller than the ones the other tests make: a FAT16 of type 04h (under 32 MB).
constexpr VolumeSpec SMALL_FAT16 = {16, 0x04, 19, "-s 4"};
constexpr VolumeSpec SMALL_FAT32 = {32, 0x0B, 66, "-s 1"};

// The scan polls the keyboard at every sector, and the console waits for a key by polling too.
// The keys of these tests answer the questions, so they arrive only while the console polls
// again and again without reading the disk; Esc pressed during the scan arrives while it reads.
struct ScanKey {
  uint16_t key;
  bool duringScan;
};
std::deque<ScanKey> gs_ScanKeys;
std::vector<ScreenShot> gs_ScanShots;
uint32_t gs_ReadsSeen;
int gs_IdleAsks;

void FeedScan(vpc::KeyWait) {
  uint32_t reads = vpc::CallCount(0x80, 0x02) + vpc::CallCount(0x80, 0x42);
  gs_IdleAsks = reads != gs_ReadsSeen ? 0 : gs_IdleAsks + 1;
  gs_ReadsSeen = reads;
  // One idle ask may be the keyboard flush before a box; a wait asks again and again.
  bool waiting = gs_IdleAsks >= 2;
  if (gs_ScanKeys.empty() || gs_ScanKeys.front().duringScan == waiting) {
    if (gs_IdleAsks > 100) throw std::runtime_error("the search waits for a key");
    return;
  }
  gs_ScanShots.push_back(ConsoleFixture::Now());
  vpc::PushKey(gs_ScanKeys.front().key);
  gs_ScanKeys.pop_front();
}

class SearchTest : public FatVolumeTest {
 protected:
  void SetUp() override {
    FatVolumeTest::SetUp();
    gs_ScanKeys.clear();
    gs_ScanShots.clear();
    gs_ReadsSeen = 0;
    gs_IdleAsks = 0;
    vpc::SetKeySource(FeedScan);
  }
  static void Keys(std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) gs_ScanKeys.push_back({k, false});
  }
  static void Type(const std::string& text) {
    for (char c : text) gs_ScanKeys.push_back({static_cast<uint8_t>(c), false});
  }
  static void EscDuringScan() { gs_ScanKeys.push_back({KEY_ESC, true}); }
  static size_t KeysLeft() { return gs_ScanKeys.size(); }
  static bool Shown(const std::string& text) {
    for (const ScreenShot& shot : gs_ScanShots) {
      if (shot.Shows(text)) return true;
    }
    return Now().Shows(text);
  }
  uint32_t End() { return PartEndLba(Partition(), gs_WorkDrive); }
  // The sector at lba copied onto the sectors just before and just after the partition.
  void Bait(uint32_t lba) {
    std::vector<uint8_t> s = Bytes(lba, 1);
    image->Write(Start() - 1, s);
    image->Write(End() + 1, s);
  }
  std::vector<OpenedSector> Opened(int mode, std::initializer_list<uint32_t> lbas) {
    std::vector<OpenedSector> v;
    for (uint32_t lba : lbas) v.push_back({lba, mode});
    return v;
  }
};

TEST_F(SearchTest, Fat32BootSectorsAndFatsAreFoundAndNothingOutside) {
  MakeVolume(SMALL_FAT32);
  FatLayout l = Layout();
  Bait(Start());
  Keys({'N', 'N', KEY_ENTER});
  SearchSectors(Partition(), LooksLikeBootSector, nullptr, VIEW_BOOT_SECTOR);
  EXPECT_EQ(s_opened, Opened(VIEW_BOOT_SECTOR, {Start(), Start() + 6}));
  EXPECT_TRUE(Shown("搜 尋 完 畢 ！"));

  s_opened.clear();
  Bait(Start() + l.reserved);
  Keys({'N', 'N', KEY_ENTER});
  SearchSectors(Partition(), LooksLikeFatStart, nullptr, VIEW_HEX);
  uint32_t fat = Start() + l.reserved;
  EXPECT_EQ(s_opened, Opened(VIEW_HEX, {fat, fat + l.perFat}));
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(SearchTest, TheDirectorySectorsOfANameAreFound) {
  MakeVolume(SMALL_FAT16);
  Mtools("mmd", "::SUB");
  Mtools("mmd", "::SUB/DEEP");
  PutFile("::SUB/DEEP/Frag.Bin", 10);
  PutFile("::FRAG.BIN", 10);
  FatLayout l = Layout();
  uint32_t root = Start() + ClusterOffset(l, 0);
  auto first = [&](const std::string& name) {
    return Start() + ClusterOffset(l, Clusters(name).at(0));
  };
  uint32_t sub = first("::SUB");
  uint32_t deep = first("::SUB/DEEP");
  Bait(root);

  Type("frag.bin");
  Keys({KEY_ENTER, 'N', 'N', KEY_ENTER});
  SearchDirectoryName(Partition());
  EXPECT_EQ(s_opened, Opened(VIEW_DIRECTORY, {root, deep}));

  // "." is every subdirectory's first sector.
  s_opened.clear();
  Type(".");
  Keys({KEY_ENTER, 'N', 'N', KEY_ENTER});
  SearchDirectoryName(Partition());
  EXPECT_EQ(s_opened, Opened(VIEW_DIRECTORY, {sub, deep}));
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(SearchTest, TheUserTurnsTheSearchAroundOrStopsIt) {
  MakeVolume(SMALL_FAT16);
  FatLayout l = Layout();
  uint32_t fat1 = Start() + l.reserved;
  uint32_t fat2 = fat1 + l.perFat;
  // Forward to FAT2, back past FAT1 to the partition's start; other keys ask again.
  Keys({'N', 'x', 'p', 'P', KEY_ENTER});
  SearchSectors(Partition(), LooksLikeFatStart, nullptr, VIEW_HEX);
  EXPECT_EQ(s_opened, Opened(VIEW_HEX, {fat1, fat2, fat1}));
  EXPECT_TRUE(Shown("搜 尋 完 畢 ！"));
  EXPECT_EQ(KeysLeft(), 0u);

  s_opened.clear();
  gs_ScanShots.clear();
  Keys({'q'});
  SearchSectors(Partition(), LooksLikeFatStart, nullptr, VIEW_HEX);
  EXPECT_EQ(s_opened, Opened(VIEW_HEX, {fat1}));
  EXPECT_FALSE(Shown("搜 尋 完 畢 ！"));
}

TEST_F(SearchTest, EscDuringTheScanAsksForTheDirection) {
  MakeVolume(SMALL_FAT16);
  uint32_t fat1 = Start() + Layout().reserved;
  Keys({'N'});
  EscDuringScan();
  Keys({'P', 'Q'});
  SearchSectors(Partition(), LooksLikeFatStart, nullptr, VIEW_HEX);
  EXPECT_EQ(s_opened, Opened(VIEW_HEX, {fat1, fat1}));
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(SearchTest, EscOrAnEmptyNameSearchesNothing) {
  MakeVolume(SMALL_FAT16);
  Keys({KEY_ESC});
  SearchDirectoryName(Partition());
  Keys({KEY_ENTER});
  SearchDirectoryName(Partition());
  EXPECT_TRUE(s_opened.empty());
  EXPECT_FALSE(Shown("搜 尋 完 畢 ！"));
}

std::vector<uint8_t> Sector(std::initializer_list<std::pair<int, uint32_t>> words, bool signature) {
  std::vector<uint8_t> s(512, 0);
  for (auto [at, value] : words) std::memcpy(&s[at], &value, 4);
  if (signature) s[510] = 0x55, s[511] = 0xAA;
  return s;
}

TEST(SectorTests, WhatLooksLikeABootSectorOrAFat) {
  struct Case {
    const char* what;
    std::vector<uint8_t> sector;
    int boot;
    int fat;
  } cases[] = {
      {"boot code", Sector({{0, 0x904CEB}, {4, 0x534F4453}, {8, 0x302E35}}, true), 1, 0},
      {"boot code without signature", Sector({{0, 0x904CEB}, {4, 1}, {8, 1}}, false), 0, 0},
      {"EBR: a table behind zeros", Sector({{0x1C6, 63}, {0x1CA, 1000}}, true), 0, 0},
      {"code with a zero third word", Sector({{0, 0x904CEB}, {4, 1}}, true), 0, 0},
      {"FSInfo", Sector({{0, 0x41615252}, {4, 1}, {8, 1}, {484, 0x61417272}}, true), 0, 0},
      {"FSInfo lead only", Sector({{0, 0x41615252}, {4, 1}, {8, 1}}, true), 0, 0},
      {"FAT head F8", Sector({{0, 0xFFFFF8}}, false), 0, 1},
      {"FAT head F0", Sector({{0, 0xFFFFF0}}, false), 0, 0},
      {"FAT32 head with signature",
       Sector({{0, 0x0FFFFFF8}, {4, 0x0FFFFFFF}, {8, 0x0FFFFFFF}}, true), 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LooksLikeBootSector(c.sector.data()), c.boot) << c.what;
    EXPECT_EQ(LooksLikeFatStart(c.sector.data()), c.fat) << c.what;
  }
}

TEST(SectorTests, NamePatternsAndTheirEntries) {
  struct Case {
    const char* typed;
    const char* pattern;
  } cases[] = {
      {"frag.bin", "FRAG    BIN"}, {"noext", "NOEXT      "},    {"longername.text", "LONGERNATEX"},
      {".", ".          "},        {"..", "..         "},       {".x", ".          "},
      {"a.b.c", "A       B.C"},    {"mixed.Ab", "MIXED   AB "},
  };
  for (const Case& c : cases) {
    uint8_t pattern[11];
    MakeNamePattern(c.typed, pattern);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pattern), 11), c.pattern) << c.typed;
  }
  std::vector<uint8_t> directory(512, 0);
  std::memcpy(&directory[15 * 32], "FRAG    BIN", 11);
  EXPECT_EQ(HasDirectoryName(directory.data(), reinterpret_cast<const uint8_t*>("FRAG    BIN")), 1);
  EXPECT_EQ(HasDirectoryName(directory.data(), reinterpret_cast<const uint8_t*>("FRAG    BIX")), 0);
}

}  // namespace
