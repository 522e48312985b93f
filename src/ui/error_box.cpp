#include "ui/error_box.h"

#include "ui/message_box.h"

const char* const ERROR_MESSAGES[ERROR_CODE_COUNT] = {
    "記憶體不足！",
    "沒有設定活動分區可能無法激活！",
    "ＭＢＲ重建失敗！",
    "偵測不到任何儲存設備",
    "無效的參數！",
    "無效的硬盤分區表！",
    "分區表存取失敗！",
    "磁盤機存取失敗！",
    "無法開啟或創建此檔！",
    "擴充分區已經存在！",
    "檔案內容錯誤或版本不相容！",
    "擴充分區不存在！",
    "分區表內容發現錯誤，切除其餘分區！",
    "超過 99 個的分區將被切除！",
    "主分區已沒有空間可安裝！",
    "兩次輸入不相同！",
    "UNDO 檔總和值(Check SUM)不正確！",
    "硬盤寫入失敗！",
    "磁盤空間不足！",
    "磁盤服務工作失敗，可能是硬件錯誤！",
    "此檔案長度不足一個扇區！",
    "這個引導扇區不是 MS-DOS 作業系統！",
    "與下一個分區的區域發生重疊！",
    "系統扇區的區域內有損壞！",
    "分區發生重疊或資料不正確！",
    "空間不足無法安裝！",
    "系統磁區資料不正確或者遺失！",
    "不是 Korvana 啟動選單或版本不相容！",
    "找不到符合的資料！",
    "邏輯分區不存在！",
    "FAT 進入點錯誤！",
    "兩份 FAT 不是相同的！",
};

int ShowError(int code) {
  if (code < 0 || code >= ERROR_CODE_COUNT) return 0;
  return ErrorBox(ERROR_MESSAGES[code]);
}

void NotifyCancelled() {
  InfoBox("取 消 執 行．．．");
}
