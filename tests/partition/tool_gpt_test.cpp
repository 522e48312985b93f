// The partition tool on a GPT disk made by sgdisk: it says so and lists the GPT's partitions,
// refuses every edit of the table with that reason, and once the user has reset the table, a
// save replaces the GPT by a DOS table that util-linux accepts and takes for no GPT.
#include <cstdlib>
#include <string>

#include "bios/keyboard.h"
#include "partition/partition_edit.h"
#include "partition/screen/tool_screen.h"
#include "partition/tool/tool_dialogs.h"
#include "partition/tool_fixture.h"
#include "platform/virtual/virtual_disk.h"
#include "support/peer_command.h"

namespace {

const char* const REASON = "本 程 式 只 編 輯 MBR 分 區 表， 不 能 修 改 GPT 的 分 區！";

class ToolGpt : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    if (std::system("command -v sgdisk >/dev/null") != 0) GTEST_SKIP() << "sgdisk missing";
    Attach(100, 16, 63);
    Peer("sgdisk -o -n 1:2048:4095 -t 1:ef00 -c '1:EFI system' -n 2:4096:20479 -t 2:8300");
    Read();
  }
  std::string Peer(const std::string& command, int* status = nullptr) {
    int s;
    std::string out = RunPeer(command + " " + image->path() + " 2>&1", &s);
    if (status != nullptr) {
      *status = s;
    } else {
      EXPECT_EQ(s, 0) << command << ": " << out;
    }
    return out;
  }
  static size_t Writes() { return vpc::CallCount(0x80, 0x03) + vpc::CallCount(0x80, 0x43); }
};

TEST_F(ToolGpt, OpeningTheDiskListsTheGptInPlaceOfTheOverlapError) {
  Keys({KEY_ENTER});  // the GPT's panel
  EXPECT_EQ(SwitchWorkDisk(&list), 0);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(Shown("此 硬 盤 是 GPT 硬 盤， 共   2 個 分 區"));
  EXPECT_TRUE(Shown("  1 EFI system     EFI system"));
  EXPECT_TRUE(Shown("  2                Linux filesystem"));
  EXPECT_TRUE(Shown(REASON));
  EXPECT_FALSE(Shown("分區發生重疊或資料不正確！"));
}

TEST_F(ToolGpt, EveryEditAndTheSaveAreRefusedWithTheReason) {
  // Activate, system ID, delete, adjust and hide on the protective entry's row.
  for (uint16_t item : {'2', '3', '4', '5', '9'}) {
    SCOPED_TRACE(static_cast<char>(item));
    ForgetKeysAndShots();
    std::string before = Summary(list);
    Keys({item, KEY_ENTER});
    PartitionMenu(&list, 1);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_TRUE(Shown(REASON));
    EXPECT_EQ(Summary(list), before);
    EXPECT_EQ(list.modified, MODIFIED_NONE);
  }
  ForgetKeysAndShots();
  Keys({KEY_ENTER});
  EXPECT_EQ(SavePartitionTables(&list), 1);
  EXPECT_TRUE(Shown(REASON));
  EXPECT_EQ(Writes(), 0u);
}

TEST_F(ToolGpt, AfterTheResetASaveReplacesTheGptByADosTable) {
  Keys({'2', 'y'});  // tools menu: reset the table
  ToolsMenu(&list);
  ASSERT_EQ(CreatePartition(&list, 0, 1, 19, KIND_PRIMARY), 0);
  // No active partition, the GPT question, the disk, destructive, then the closing notice.
  Keys({'y', 'y', 'y', 'y', KEY_ENTER});
  EXPECT_EQ(SavePartitionTables(&list), 0);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(Shown("儲 存 會 清 除 整 個 GPT， 確 定 ？"));
  EXPECT_EQ(Peer("wipefs --no-act").find("gpt"), std::string::npos);
  int status;
  std::string verify = Peer("sfdisk --verify", &status);
  EXPECT_EQ(status, 0) << verify;
  EXPECT_NE(Peer("blkid -p -o export").find("PTTYPE=dos"), std::string::npos);
  EXPECT_FALSE(list.gpt.found) << "a second save has no GPT left to erase";
}

}  // namespace
