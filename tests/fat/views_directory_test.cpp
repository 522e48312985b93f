// The directory display: the root and a subdirectory of volumes mkfs.fat made and mtools filled
// agree with mdir -a (names, sizes, dates, times, long names, subdirectories), a deleted entry
// and its colour, and the fields of entries made by hand.
#include <gtest/gtest.h>

#include <sstream>

#include "fat/directory_view.h"
#include "fat/views_volume.h"

namespace {

std::string Trim(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// One file as both listings give it: name, extension, "<DIR>" or the size, date, time, long name.
struct Listed {
  std::string name, ext, size, date, time, longName;
  bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Listed& l) {
  return os << "[" << l.name << "." << l.ext << " " << l.size << " " << l.date << " " << l.time
            << " '" << l.longName << "']";
}

// The entries of mdir -a, in its order.
std::vector<Listed> FromMdir(const std::string& out) {
  std::vector<Listed> files;
  std::istringstream lines(out);
  std::string line;
  bool inList = false;
  while (std::getline(lines, line)) {
    if (line.rfind("Directory for", 0) == 0) {
      inList = true;
      continue;
    }
    if (!inList || line.size() < 13 || line[0] == ' ') continue;
    Listed l;
    l.name = Trim(line.substr(0, 8));
    l.ext = Trim(line.substr(9, 3));
    std::istringstream rest(line.substr(12));
    rest >> l.size >> l.date >> l.time;
    std::getline(rest >> std::ws, l.longName);
    l.longName = Trim(l.longName);
    files.push_back(l);
  }
  return files;
}

// The entries of the display's rows 6-21, long names joined from the rows before each entry;
// deleted entries and volume labels left out as mdir leaves them out.
std::vector<Listed> FromDisplay(const ScreenShot& shot) {
  std::vector<Listed> files;
  std::string longName;
  for (int row = 6; row <= 21; ++row) {
    std::string text = shot.Row(row);
    if (text.find("＜未使用＞") != std::string::npos) break;
    text = text.substr(3);
    if (text.find("長檔名") != std::string::npos) {
      longName = Trim(text.substr(0, 13)) + longName;
      continue;
    }
    std::string kind = text.substr(16, 4);
    if (kind != "目錄" && kind != "檔案") {
      longName.clear();
      continue;
    }
    Listed l;
    l.name = Trim(text.substr(0, 8));
    l.ext = Trim(text.substr(10, 3));
    l.size = kind == "目錄" ? "<DIR>" : std::to_string(std::stoul(text.substr(21, 10)));
    std::string date = text.substr(33, 10);  // mm/dd/yyyy
    l.date = date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
    l.time = text.substr(44, 5);
    l.longName = longName;
    longName.clear();
    files.push_back(l);
  }
  return files;
}

class DirectoryTest : public FatVolumeTest, public ::testing::WithParamInterface<VolumeSpec> {};

TEST_P(DirectoryTest, AgreesWithMdir) {
  MakeVolume(GetParam());
  PutFile("::A.BIN", 3000);
  Mtools("mattrib", "+h ::A.BIN");
  Mtools("mmd", "::SUB");
  PutFile("::SUB/INNER.TXT", 10);
  PutFile("::Long File Name.txt", 100);
  PutFile("::GONE.TXT", 10);
  Mtools("mdel", "::GONE.TXT");
  FatLayout l = Layout();
  uint32_t root = Start() + ClusterOffset(l, l.type == 32 ? l.rootCluster : 0);
  ShowDirectorySector(Bytes(root, 1).data());
  std::vector<Listed> shown = FromDisplay(Now());
  EXPECT_EQ(shown, FromMdir(Mtools("mdir", "-a ::")));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].longName, "Long File Name.txt");
  EXPECT_EQ(Text(66, 6, 11), "- H - - - A");  // A.BIN: hidden, archive

  // The deleted entry keeps its name but its first byte, in its own colour.
  int gone = 11;
  EXPECT_EQ(Text(4, gone, 20), "?ONE      TXT   刪除");
  EXPECT_EQ(Attr(4, gone), 0x17);
  EXPECT_EQ(Text(4, gone + 1, 10), "＜未使用＞");

  // The subdirectory's first cluster, with its "." and "..".
  uint32_t sub = Clusters("::SUB").at(0);
  ShowDirectorySector(Bytes(Start() + ClusterOffset(l, sub), 1).data());
  EXPECT_EQ(FromDisplay(Now()), FromMdir(Mtools("mdir", "-a ::SUB")));
  EXPECT_EQ(Text(4, 6, 20), ".               目錄");
}

INSTANTIATE_TEST_SUITE_P(Types, DirectoryTest, ::testing::Values(FAT12, FAT16, FAT32), FatTypeName);

class DirectoryFields : public ConsoleFixture {};

TEST_F(DirectoryFields, EntriesMadeByHand) {
  uint8_t sector[512] = {};
  // A long-name part of "a", U+4E2D and its end: only the low bytes show.
  uint8_t* lfn = sector;
  lfn[0] = 0x41;
  lfn[11] = 0x0F;
  lfn[13] = 0x5A;
  lfn[1] = 'a';
  lfn[3] = 0x2D, lfn[4] = 0x4E;
  for (int at : {7, 9, 14, 16, 18, 20, 22, 24, 28, 30}) lfn[at] = lfn[at + 1] = 0xFF;
  // A read-only system file with a control byte in its name, a date, a time and a cluster of
  // more than 16 bits; then a volume label.
  uint8_t* file = sector + 32;
  std::copy_n(
      "A\x05"
      "B     C  ",
      11, file);
  file[11] = 0x05;
  file[22] = (45 << 5) & 0xFF, file[23] = static_cast<uint8_t>(13 << 3 | 45 >> 3);
  file[24] = (2 << 5 | 3) & 0xFF, file[25] = static_cast<uint8_t>((2001 - 1980) << 1 | 2 >> 3);
  file[20] = 1, file[26] = 2;
  file[28] = 0x39, file[29] = 0x30;  // 12345
  std::copy_n("LABEL      ", 11, sector + 64);
  sector[64 + 11] = 0x08;

  ShowDirectorySector(sector);
  EXPECT_EQ(Row(6), "   a-              長檔名  序號：41h   加總檢驗：5Ah             R H S V - -");
  EXPECT_EQ(Attr(4, 6), 0x1B);
  EXPECT_EQ(Row(7), "   A.B       C     檔案      12345  02/03/2001 13:45      65538  R - S - - -");
  EXPECT_EQ(Text(4, 8, 20), "LABEL           標籤");
  EXPECT_EQ(Attr(4, 8), 0x1B);
  for (int row = 9; row <= 21; ++row) EXPECT_EQ(Text(4, row, 10), "＜未使用＞") << row;
  EXPECT_EQ(Text(4, 22, 10), std::string(10, ' '));
}

}  // namespace
