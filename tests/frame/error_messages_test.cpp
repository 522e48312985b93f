/*
 * Opens the error and notice boxes with queued keys and reads them back from the screen shots. A
 * box takes one key, and its shot shows the screen while it stood; shots and bells add up within a
 * test, so later checks count on from earlier ones. The message table is also checked as a whole
 * in both languages, because a box has one row for its text.
 */
#include "frame/error_messages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "partition/partition_list.h"
#include "screen/text_screen.h"
#include "support/console_fixture.h"
#include "text/texts.h"

namespace {

class ErrorMessages : public ConsoleFixture {};

TEST_F(ErrorMessages, ShowErrorShowsTheMessageInTheErrorBoxWithTheBell) {
  Keys({'k'});
  // The key that closed the box is the return value.
  EXPECT_EQ(ShowError(ERR_BAD_TABLE), 'k');
  const ScreenShot& box = Shots()[0];
  EXPECT_NE(box.Row(10).find("錯  誤"), std::string::npos);
  // Nine characters of two columns each make the 18 columns read here.
  EXPECT_EQ(box.Text(24, 12, 18), "無效的硬盤分區表！");
  EXPECT_NE(box.Row(15).find("[ 按 任 意 鍵 繼 續 ]"), std::string::npos);
  EXPECT_EQ(box.bells, 1u) << "the bell rings once the box stands";

  gs_QuietMode = 1;
  Keys({'k'});
  ShowError(ERR_TABLE_IO);
  // Still the one bell of the first box: quiet mode adds none.
  EXPECT_EQ(Bells(), 1u);
}

TEST_F(ErrorMessages, ACodeOutsideTheTableShowsNothing) {
  // The first code past the table and one below it. No key is queued, since no box may open to
  // wait for one.
  EXPECT_EQ(ShowError(ERROR_CODE_COUNT), 0);
  EXPECT_EQ(ShowError(-1), 0);
  EXPECT_TRUE(Shots().empty());
  EXPECT_EQ(Row(12), "");
}

TEST_F(ErrorMessages, EveryMessageFitsOneRowOfTheBox) {
  for (const char* message : ERROR_MESSAGES) {
    EXPECT_LE(std::strlen(message), 36u) << message;
    EXPECT_EQ(std::strchr(message, '\n'), nullptr) << message;
  }
}

TEST_F(ErrorMessages, InEnglishTheBoxAndEveryMessageAreEnglishAndFitOneRow) {
  gs_Language = LANGUAGE_EN;
  Keys({'k'});
  ShowError(ERR_BAD_PARAM);
  // Copied while English is set, because the table's text follows gs_Language.
  std::string message = ERROR_MESSAGES[ERR_BAD_PARAM];
  // Misfits are collected and judged only after the language is set back.
  std::vector<std::string> unfit;
  for (const char* m : ERROR_MESSAGES) {
    bool ascii = std::all_of(m, m + std::strlen(m), [](char c) { return (c & 0x80) == 0; });
    if (!ascii || std::strlen(m) > 36 || std::strchr(m, '\n') != nullptr) unfit.push_back(m);
  }
  gs_Language = LANGUAGE_ZH;
  EXPECT_EQ(message, "Invalid option!");
  const ScreenShot& box = Shots()[0];
  EXPECT_NE(box.Row(10).find("Error"), std::string::npos);
  EXPECT_EQ(box.Text(24, 12, static_cast<int>(message.size())), message);
  EXPECT_NE(box.Row(15).find("[ Press any key ]"), std::string::npos);
  // The text after << is evaluated only on failure, so unfit[0] is not read from an empty list.
  EXPECT_TRUE(unfit.empty()) << unfit.size() << " messages, the first: " << unfit[0];
}

TEST_F(ErrorMessages, TableProblemsAreReportedBitByBitFromBitZero) {
  Keys({KEY_ENTER, KEY_ENTER});
  // Three bits but two boxes: 0x40 has no message and is passed over.
  ReportTableProblems(TABLE_CUT | TABLE_OVERLAP | 0x40);
  ASSERT_EQ(Shots().size(), 2u);
  EXPECT_EQ(Shots()[0].Text(24, 12, 34), ERROR_MESSAGES[ERR_TABLE_CUT]);
  EXPECT_EQ(Shots()[1].Text(24, 12, 26), ERROR_MESSAGES[ERR_OVERLAP]);
  EXPECT_EQ(Bells(), 2u);

  Keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
  ReportTableProblems(TABLE_INVALID | TABLE_TOO_MANY | TABLE_DISK_FAILED | TABLE_IO_FAILED);
  // Two earlier shots and four new ones; the new ones are at 2 to 5, in the order of their bits.
  ASSERT_EQ(Shots().size(), 6u);
  EXPECT_EQ(Shots()[2].Text(24, 12, 18), ERROR_MESSAGES[ERR_BAD_TABLE]);
  EXPECT_EQ(Shots()[3].Text(24, 12, 26), ERROR_MESSAGES[ERR_TOO_MANY]);
  EXPECT_EQ(Shots()[4].Text(24, 12, 34), ERROR_MESSAGES[ERR_DISK_SERVICE]);
  EXPECT_EQ(Shots()[5].Text(24, 12, 16), ERROR_MESSAGES[ERR_TABLE_IO]);
}

TEST_F(ErrorMessages, NoticesAreInformationBoxesWithoutBell) {
  gs_PartList.modified = MODIFIED_NONE;
  gs_PartList.savable = 1;
  // The two checks answer in opposite senses: 0 means no edit is pending, 1 means the table can be
  // saved.
  EXPECT_EQ(CheckNoPendingEdit(), 0);
  EXPECT_EQ(CheckTableSavable(), 1);
  EXPECT_TRUE(Shots().empty());

  gs_PartList.modified = MODIFIED_ACTIVE;
  gs_PartList.savable = 0;
  Keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(CheckNoPendingEdit(), 1);
  EXPECT_EQ(CheckTableSavable(), 0);
  NotifyCancelled();
  NotifyUserBreak();
  // The shared list is put back before the ASSERT, which would leave the test at once on failure.
  gs_PartList.modified = MODIFIED_NONE;
  gs_PartList.savable = 1;
  ASSERT_EQ(Shots().size(), 4u);
  const char* texts[] = {"您必須儲存或放棄目前狀態後才可進行！", "分區狀態錯誤拒絕儲存！",
                         "取 消 執 行．．．", "使 用 者 中 斷 ！"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Shots()[i].Text(24, 12, static_cast<int>(std::strlen(texts[i]))), texts[i]);
    EXPECT_NE(Shots()[i].Row(10).find("訊  息"), std::string::npos);
  }
  EXPECT_EQ(Bells(), 0u);
}

}  // namespace
